#include "decode/tone_lock.h"

namespace {

// The cycles of the tones of 600 to 4800 baud, 1200 to 9600 Hz, and room
// for a tape that runs a good deal off its speed.
constexpr double LowestToneHz = 1000.0;
constexpr double HighestToneHz = 12000.0;
constexpr double HalvesPerCycle = 2.0;

// A half cycle belongs to the run within this fraction of its average:
// wider than any wow and the jitter of noise, far narrower than the
// doubled length of a 0-bit's half.
constexpr double HalfTolerance = 0.35;
// The average settles over this many halves: the BIOS averages many cycles.
constexpr double AverageHalves = 512.0;
// Half as long again: no noise moves an edge that far; a 0-bit's half,
// twice as long, does.
constexpr double BreakingExcess = 0.5;
// A half off by noise, or split by a spike, now and then, does not end a
// tone; a run of them does.
constexpr uint32_t MissesPerHalf = 32;
constexpr uint32_t SpareMisses = 4;

}  // namespace

ToneLock::ToneLock(uint32_t sampleRate)
    : shortestHalf_(sampleRate / (HighestToneHz * HalvesPerCycle)),
      longestHalf_(sampleRate / (LowestToneHz * HalvesPerCycle)) {}

void ToneLock::Reset() {
  halves_ = 0;
  misses_ = 0;
}

bool ToneLock::Take(double start, double length) {
  if (halves_ != 0) {
    const double off = length - average_;
    if (off > BreakingExcess * average_) {
      // Far longer: a 0-bit, a lower tone or a pause; a new run may begin here.
      halves_ = 0;
      misses_ = 0;
    } else if (off > HalfTolerance * average_ || off < -HalfTolerance * average_) {
      if (++misses_ > halves_ / MissesPerHalf + SpareMisses) Reset();
      return false;
    } else {
      ++halves_;
      const double weight = halves_ < AverageHalves ? 1.0 / halves_ : 1.0 / AverageHalves;
      average_ += weight * off;
      return true;
    }
  }
  if (length < shortestHalf_ || length > longestHalf_) return false;
  halves_ = 1;
  misses_ = 0;
  average_ = length;
  start_ = start;
  return false;
}
