#pragma once
// Finds a turbo block's pilot in the half cycles of the signal: a run of
// cycles of one length, in the range of the short cycles of the turbo
// speeds, long enough to be no chance of noise. Each cycle is timed as
// the last two halves together, so that the unequal halves of a cycle of
// few samples (2 and 1 of 3) are still alike. Its average cycle is the
// reader's calibration.
#include <cstdint>

class TurboPilot {
 public:
  explicit TurboPilot(uint32_t sampleRate);

  // The next half cycle, beginning at start.
  void Take(double start, double length);
  void Reset() { halves_ = 0; }

  bool Locked() const { return halves_ >= 2 * LockCycles; }
  double Start() const { return start_; }
  double Cycle() const { return average_; }  // in samples

  // Far fewer than the shortest pilot holds at the lowest speed (300 ms of
  // 182 us cycles), many more than noise makes alike.
  static constexpr uint32_t LockCycles = 256;

 private:
  double shortestCycle_;
  double longestCycle_;
  double average_ = 0;
  double start_ = 0;
  double lastHalf_ = 0;
  double lastStart_ = 0;
  uint32_t halves_ = 0;
};
