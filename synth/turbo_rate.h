#pragma once
// The sample rates a turbo speed can be played at: the rate is known only
// once the device opens (or the WAV file's is chosen), so the player asks
// for one at or above this, as for MinimumSampleRate of the baud rate.
#include <cstdint>

#include "synth/signal_settings.h"
#include "tape/tape.h"
#include "synth/turbo_units.h"
#include "tape/turbo_format.h"

// Whether at the rate a short cycle stays long enough, and a long one far
// enough from it, for the reader to tell them apart.
constexpr bool TurboCyclesApart(uint32_t speed, uint32_t rate) {
  const uint32_t shortCycle = TurboCycleSamples(speed, rate, false);
  const uint32_t longCycle = TurboCycleSamples(speed, rate, true);
  return shortCycle >= MinShortCycleSamples && longCycle - shortCycle >= MinCycleDifferenceSamples;
}

// The lowest rate from which on every rate keeps the cycles apart. From
// the rate at which the exact cycles differ by the least difference on,
// the rounded ones differ by more than one sample less, and the short one
// is over 2.5 samples: every rate passes; below it, the rounding decides,
// rate by rate.
constexpr uint32_t MinimumTurboSampleRate(uint32_t speed) {
  constexpr uint64_t Quarters = ShortCycleQuarters + LongCycleQuarters;
  constexpr uint64_t Apart = 2 * (LongCycleQuarters - ShortCycleQuarters);
  const uint64_t numerator = uint64_t{MinCycleDifferenceSamples} * Quarters * speed;
  auto rate = static_cast<uint32_t>((numerator + Apart - 1) / Apart);
  while (rate > 1 && TurboCyclesApart(speed, rate - 1)) --rate;
  return rate;
}

// The lowest sample rate the tape plays at: four samples a bit at the baud
// rate, and the cycles of its fastest turbo piece kept apart.
inline uint32_t LowestTapeRate(const Tape& tape, int32_t baud) {
  const uint32_t bios = MinimumSampleRate(baud);
  const uint32_t speed = FastestTurboSpeed(tape);
  if (speed == 0) return bios;
  const uint32_t turbo = MinimumTurboSampleRate(speed);
  return bios > turbo ? bios : turbo;
}
