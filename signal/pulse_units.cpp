#include "signal/pulse_units.h"

#include <algorithm>
#include <cstring>

#include "signal/pulse_clock.h"
#include "signal/settings.h"

namespace {

constexpr uint8_t CentreLevel = 0x80;  // the centre line of unsigned 8-bit PCM
constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr int BitsPerByte = 8;
constexpr int LastBit = BitsPerByte - 1;

// With the polarity inverted the swing turns sign, as for the bit
// synthesizer: every sample is 256 minus the normal one, the centre stays.
uint8_t LevelSample(PulseLevel level) {
  const int swing = InvertedPolarity ? -Volume : Volume;
  switch (level) {
    case PulseLevel::Low:
      return static_cast<uint8_t>(CentreLevel - swing);
    case PulseLevel::High:
      return static_cast<uint8_t>(CentreLevel + swing);
    case PulseLevel::Centre:
      break;
  }
  return CentreLevel;
}

PulseLevel Opposite(PulseLevel level) {
  return level == PulseLevel::Low ? PulseLevel::High : PulseLevel::Low;
}

// The unit being filled: a pulse may end in one unit and go on in the next.
struct UnitWriter {
  const UnitSink& sink;
  uint32_t limit;  // samples per unit
  AppendTarget target{};
  uint32_t filled = 0;
  bool open = false;
};

uint32_t UnitLimit() {
  const uint64_t unit = SampleRate * HoldUnitMs / MillisecondsPerSecond;
  return static_cast<uint32_t>(std::clamp<uint64_t>(unit, 1, LargestUnitSamples));
}

bool CloseUnit(UnitWriter& writer) {
  if (!writer.open) return true;
  writer.sink.finish(writer.target);
  writer.open = false;
  if (Control.betweenUnits != nullptr) Control.betweenUnits();
  return !Control.stopWanted;
}

bool Append(UnitWriter& writer, uint8_t value, uint64_t samples) {
  while (samples > 0) {
    if (!writer.open) {
      if (!writer.sink.begin(writer.target)) return false;
      writer.open = true;
      writer.filled = 0;
    }
    const auto part =
        static_cast<uint32_t>(std::min<uint64_t>(samples, writer.limit - writer.filled));
    std::memset(writer.target.data + writer.target.length, value, part);
    writer.target.length += part;
    writer.filled += part;
    samples -= part;
    if (writer.filled == writer.limit && !CloseUnit(writer)) return false;
  }
  return true;
}

bool AppendPulse(UnitWriter& writer, PulseLevel level, uint64_t tstates) {
  return Append(writer, LevelSample(level), PulseSamples(tstates));
}

bool SendRuns(UnitWriter& writer, const PulseRun* runs, uint64_t count) {
  for (const PulseRun* run = runs; run != runs + count; ++run) {
    PulseLevel level = run->level;
    for (uint32_t i = 0; i < run->count; ++i) {
      if (!AppendPulse(writer, level, run->tstates)) return false;
      if (level != PulseLevel::Centre) level = Opposite(level);
    }
  }
  return true;
}

bool SendBit(UnitWriter& writer, const PulseBits& bits, int bit, PulseLevel& level) {
  if (bits.direct) {
    return AppendPulse(writer, bit != 0 ? PulseLevel::High : PulseLevel::Low, bits.pulseTStates[0]);
  }
  for (int i = 0; i < bits.pulsesPerBit[bit]; ++i) {
    if (!AppendPulse(writer, level, bits.pulseTStates[bit])) return false;
    level = Opposite(level);
  }
  return true;
}

bool SendByte(UnitWriter& writer, const PulseBits& bits, uint8_t byte, int dataBits,
              PulseLevel& level) {
  for (int i = 0; i < bits.leadingBits; ++i) {
    if (!SendBit(writer, bits, bits.leadingValue, level)) return false;
  }
  for (int i = 0; i < dataBits; ++i) {
    const int bit = (byte >> (bits.msbFirst ? LastBit - i : i)) & 1;
    if (!SendBit(writer, bits, bit, level)) return false;
  }
  for (int i = 0; i < bits.trailingBits; ++i) {
    if (!SendBit(writer, bits, bits.trailingValue, level)) return false;
  }
  return true;
}

bool SendData(UnitWriter& writer, const Tape& tape, const PulseBits& bits) {
  const uint8_t* bytes = tape.bytes.data() + bits.firstByte;
  PulseLevel level = bits.firstLevel;
  for (uint64_t i = 0; i < bits.byteCount; ++i) {
    const int dataBits = i + 1 == bits.byteCount ? bits.lastByteBits : BitsPerByte;
    if (!SendByte(writer, bits, bytes[i], dataBits, level)) return false;
  }
  return true;
}

}  // namespace

bool SendPulsePiece(const Tape& tape, const TapePiece& piece, const UnitSink& sink) {
  UnitWriter writer{sink, UnitLimit()};
  const bool sent = piece.kind == PieceKind::Pulses
                        ? SendRuns(writer, tape.pulses.data() + piece.first, piece.count)
                        : SendData(writer, tape, tape.pulseData[piece.first]);
  return sent && CloseUnit(writer);
}
