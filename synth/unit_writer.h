#pragma once
// Signal of whole samples cut into units by time, as holds are, so that a
// pause, stop or jump asked for acts within a unit: a level's run may end
// in one unit and go on in the next.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "synth/player_control.h"
#include "synth/unit_sink.h"

// The unit being filled.
struct UnitWriter {
  UnitSink& sink;
  PlayerControl& control;
  uint32_t limit;  // samples per unit
  AppendTarget target{};
  uint32_t filled = 0;
  bool open = false;
};

// HoldUnitMs of the rate, within what a unit may hold.
uint32_t UnitLimit(uint32_t rate);

// Hands the open unit to the sink; false once a stop or jump is wanted.
bool CloseUnit(UnitWriter& writer);

// Fills the next samples, unit by unit: fill(out, n) writes n of them.
template <typename Fill>
bool Emit(UnitWriter& writer, uint64_t samples, Fill fill) {
  while (samples > 0) {
    if (!writer.open) {
      if (!writer.sink.begin(writer.target)) return false;
      writer.open = true;
      writer.filled = 0;
    }
    const auto part =
        static_cast<uint32_t>(std::min<uint64_t>(samples, writer.limit - writer.filled));
    fill(writer.target.data + writer.target.length, part);
    writer.target.length += part;
    writer.filled += part;
    samples -= part;
    if (writer.filled == writer.limit && !CloseUnit(writer)) return false;
  }
  return true;
}

// Samples up to which stores beat a call of memset (measured).
constexpr uint32_t ShortestFill = 4;

// The next samples all of one value.
inline bool AppendLevel(UnitWriter& writer, uint8_t value, uint64_t samples) {
  return Emit(writer, samples, [value](uint8_t* out, uint32_t n) {
    // A pulse of a fast signal is a sample or two: stored, not a call.
    if (n <= ShortestFill) {
      for (uint32_t i = 0; i < n; ++i) out[i] = value;
    } else {
      std::memset(out, value, n);
    }
  });
}
