#include "synth/cycle_units.h"

#include "synth/unit_writer.h"

// Rounds numerator / denominator to the nearest whole, a half up.
static uint64_t Rounded(uint64_t numerator, uint64_t denominator) {
  return (2 * numerator + denominator) / (2 * denominator);
}

CycleSamples CycleSamplesOf(const CycleShape& shape, uint32_t rate) {
  const uint64_t cycle = Rounded(rate, shape.hz);
  const auto high =
      static_cast<uint32_t>(Rounded(cycle * shape.highShare, shape.highShare + shape.lowShare));
  return {high, static_cast<uint32_t>(cycle - high)};
}

bool SendCyclesPiece(const Tape& tape, const TapePiece& piece, UnitSink& sink,
                     const SignalSettings& settings, PlayerControl& control) {
  UnitWriter writer{sink, control, UnitLimit(settings.rate)};
  const CycleSamples cycle = CycleSamplesOf(tape.cycleShapes[piece.first], settings.rate);
  const uint8_t high = HighSample(settings);
  const uint8_t low = LowSample(settings);
  for (uint64_t i = 0; i < piece.count; ++i) {
    if (!AppendLevel(writer, high, cycle.high) || !AppendLevel(writer, low, cycle.low)) {
      return false;
    }
  }
  return CloseUnit(writer);
}

uint64_t CyclesPieceSamples(const Tape& tape, const TapePiece& piece, uint32_t rate) {
  const CycleSamples cycle = CycleSamplesOf(tape.cycleShapes[piece.first], rate);
  return piece.count * (uint64_t{cycle.high} + cycle.low);
}
