#include "synth/turbo_units.h"

#include <algorithm>

#include "synth/unit_writer.h"
#include "tape/turbo_format.h"

namespace {

constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr int BitsPerByte = 8;
constexpr int LastBit = BitsPerByte - 1;

// The two cycles at the tape's speed and rate, and the levels of the halves.
struct TurboCycles {
  uint32_t shortCycle;
  uint32_t longCycle;
  uint8_t high;
  uint8_t low;
};

TurboCycles CyclesOf(uint32_t speed, const SignalSettings& settings) {
  return {TurboCycleSamples(speed, settings.rate, false),
          TurboCycleSamples(speed, settings.rate, true), HighSample(settings), LowSample(settings)};
}

bool SendCycle(UnitWriter& writer, const TurboCycles& cycles, uint32_t cycle) {
  return AppendLevel(writer, cycles.high, HighHalfSamples(cycle)) &&
         AppendLevel(writer, cycles.low, LowHalfSamples(cycle));
}

bool SendPilot(UnitWriter& writer, const TurboCycles& cycles, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    if (!SendCycle(writer, cycles, cycles.shortCycle)) return false;
  }
  return true;
}

bool SendMark(UnitWriter& writer, const TurboCycles& cycles) {
  return AppendLevel(writer, cycles.high, cycles.shortCycle) &&
         AppendLevel(writer, cycles.low, LowHalfSamples(cycles.shortCycle));
}

bool SendBytes(UnitWriter& writer, const TurboCycles& cycles, const uint8_t* bytes,
               uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    for (int bit = LastBit; bit >= 0; --bit) {
      const bool one = ((bytes[i] >> bit) & 1) != 0;
      if (!SendCycle(writer, cycles, one ? cycles.longCycle : cycles.shortCycle)) return false;
    }
  }
  return true;
}

int OneBits(uint8_t byte) {
  int ones = 0;
  for (; byte != 0; byte &= static_cast<uint8_t>(byte - 1)) ++ones;
  return ones;
}

}  // namespace

uint32_t TurboSpeedOf(const Tape& tape, const TapePiece& piece) {
  return piece.rate != 0 ? piece.rate : tape.turboSpeed;
}

uint32_t FastestTurboSpeed(const Tape& tape) {
  uint32_t fastest = 0;
  for (const TapePiece& piece : tape.pieces) {
    const bool turbo = piece.kind == PieceKind::TurboPilot || piece.kind == PieceKind::TurboMark ||
                       piece.kind == PieceKind::TurboBytes;
    if (turbo) fastest = std::max(fastest, TurboSpeedOf(tape, piece));
  }
  return fastest;
}

uint64_t TurboPilotCycles(uint64_t milliseconds, uint32_t speed, uint32_t rate) {
  const uint64_t cycle = TurboCycleSamples(speed, rate, false);
  return milliseconds * rate / (MillisecondsPerSecond * cycle);
}

bool SendTurboPiece(const Tape& tape, const TapePiece& piece, UnitSink& sink,
                    const SignalSettings& settings, PlayerControl& control) {
  UnitWriter writer{sink, control, UnitLimit(settings.rate)};
  const uint32_t speed = TurboSpeedOf(tape, piece);
  const TurboCycles cycles = CyclesOf(speed, settings);
  const bool sent =
      piece.kind == PieceKind::TurboPilot
          ? SendPilot(writer, cycles, TurboPilotCycles(piece.count, speed, settings.rate))
      : piece.kind == PieceKind::TurboMark
          ? SendMark(writer, cycles)
          : SendBytes(writer, cycles, tape.bytes.data() + piece.first, piece.count);
  return sent && CloseUnit(writer);
}

uint64_t TurboPieceSamples(const Tape& tape, const TapePiece& piece, uint32_t rate) {
  const uint32_t speed = TurboSpeedOf(tape, piece);
  const uint64_t shortCycle = TurboCycleSamples(speed, rate, false);
  const uint64_t longCycle = TurboCycleSamples(speed, rate, true);
  if (piece.kind == PieceKind::TurboPilot) {
    return TurboPilotCycles(piece.count, speed, rate) * shortCycle;
  }
  if (piece.kind == PieceKind::TurboMark) {
    return shortCycle + LowHalfSamples(static_cast<uint32_t>(shortCycle));
  }
  uint64_t ones = 0;
  for (uint64_t i = piece.first; i < piece.first + piece.count; ++i) ones += OneBits(tape.bytes[i]);
  return ones * longCycle + (piece.count * BitsPerByte - ones) * shortCycle;
}
