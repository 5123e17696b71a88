#include "decode/turbo_pilot.h"

#include <algorithm>

#include "tape/turbo_format.h"

namespace {

// The short cycle is 4/11 of two mean cycles, a mean cycle 1 / speed.
constexpr double ShortShare =
    2.0 * ShortCycleQuarters / static_cast<double>(ShortCycleQuarters + LongCycleQuarters);
// Room about the speeds' short cycles for a tape that runs off its speed.
constexpr double RangeSlack = 0.3;
// A cycle belongs to the run within this fraction of its average: wider
// than the jitter of noise and of rounding to whole samples, narrower than
// a long cycle (7/4) or the mark (3/2 as timed here).
constexpr double CycleTolerance = 0.25;
constexpr double AverageCycles = 256.0;

}  // namespace

TurboPilot::TurboPilot(uint32_t sampleRate) {
  const auto [slowest, fastest] = std::minmax_element(TurboSpeeds.begin(), TurboSpeeds.end());
  shortestCycle_ = (1.0 - RangeSlack) * ShortShare * sampleRate / *fastest;
  longestCycle_ = (1.0 + RangeSlack) * ShortShare * sampleRate / *slowest;
}

void TurboPilot::Take(double start, double length) {
  const double cycle = lastHalf_ + length;
  const double cycleStart = lastStart_;
  lastHalf_ = length;
  lastStart_ = start;
  if (halves_ != 0) {
    const double off = cycle - average_;
    if (off <= CycleTolerance * average_ && off >= -CycleTolerance * average_) {
      ++halves_;
      average_ += off * (halves_ < AverageCycles ? 1.0 / halves_ : 1.0 / AverageCycles);
      return;
    }
  }
  if (cycle < shortestCycle_ || cycle > longestCycle_) {
    halves_ = 0;
    return;
  }
  halves_ = 1;
  average_ = cycle;
  start_ = cycleStart;
}
