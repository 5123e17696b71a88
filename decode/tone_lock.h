#pragma once
// Finds a header tone in the half cycles of the signal: a run of half
// cycles of one length, in the range of the tones of 600 to 4800 baud, that
// the BIOS would lock onto once it has lasted LockCycles. The run's average
// is the calibration: the tone's cycle is the length of a 1-bit's cycle, at
// whatever speed the tape turns.
#include <cstdint>

class ToneLock {
 public:
  explicit ToneLock(uint32_t sampleRate);

  // The next half cycle, beginning at start; true when it carried the run
  // on, false when it began a run, broke one or was a stray short one.
  bool Take(double start, double length);
  void Reset();

  bool Locked() const { return halves_ >= 2 * LockCycles; }
  // A run long enough to be a tone, not a chance of noise: the reader's
  // sign of signal while it waits.
  bool Heard() const { return halves_ >= 2 * HeardCycles; }
  uint32_t Cycles() const { return halves_ / 2; }
  double Start() const { return start_; }
  double CycleLength() const { return 2 * average_; }  // in samples

  // A tone the BIOS locks onto lasts at least this many cycles.
  static constexpr uint32_t LockCycles = 1000;

 private:
  static constexpr uint32_t HeardCycles = 64;

  double shortestHalf_;
  double longestHalf_;
  double average_ = 0;
  double start_ = 0;
  uint32_t halves_ = 0;
  uint32_t misses_ = 0;
};
