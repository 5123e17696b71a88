#pragma once
// A pulse of a tape image becomes the whole samples it covers at the rate; what is left of a sample
// is carried to the next pulse, so that after any number of pulses the
// samples sent are the T-states' exact length, rounded down.
#include <cstdint>

#include "tape/tstates.h"

// The carry is the fraction of a sample carried, in units of
// 1 / TStatesPerSecond sample: always below TStatesPerSecond. It runs on for
// the whole run, as the phase carry does for the bit synthesizer.

// The samples of a stretch of pulses of any length in all, from carry on,
// as many as its pulses one by one would give; moves carry on as they would.
uint64_t SpanSamples(uint64_t tstates, uint32_t rate, uint64_t& carry);

// One pulse length worked out once for many pulses: each gives its whole
// samples, and one more when the rest carried makes one up, as SpanSamples
// gives them; without a division.
class PulseStep {
 public:
  PulseStep(uint32_t tstates, uint32_t rate);
  uint64_t samples(uint64_t& carry) const {
    carry += rest_;
    const bool over = carry >= TStatesPerSecond;
    carry -= over ? TStatesPerSecond : 0;
    return whole_ + (over ? 1 : 0);
  }

 private:
  uint64_t whole_;
  uint64_t rest_;  // in units of 1 / TStatesPerSecond sample
};

// Where the sample points fall in a run of equal pulses each shorter than a
// sample. A sample takes the level of the pulse in which its end falls (a
// pulse that ends exactly there takes it): pulse i of a run begun with carry
// c covers c + i x length < m x TStatesPerSecond <= c + (i + 1) x length for
// the samples m it takes, length being its T-states times the rate. So
// from one sample to the next the pulse moves on by TStatesPerSecond /
// length, or one more as the remainder adds up; only whether the pulse is
// an odd one of the run matters for its level.
class ShortPulseWalk {
 public:
  // At the run's first sample; the carry is the one the run begins with.
  ShortPulseWalk(uint64_t tstates, uint32_t rate, uint64_t carry);
  bool odd() const { return odd_; }
  // Without a branch: which way it goes follows no pattern a predictor keeps.
  void next() {
    into_ += stepRest_;
    const bool over = into_ >= length_;
    into_ -= over ? length_ : 0;
    odd_ = odd_ != (stepOdd_ != over);
  }

 private:
  uint64_t length_;    // of a pulse, in units of 1 / TStatesPerSecond sample
  uint64_t into_;      // how far the sample point is into its pulse, less one unit
  uint64_t stepRest_;  // TStatesPerSecond % length_
  bool stepOdd_;       // TStatesPerSecond / length_ is odd
  bool odd_;           // the sample point is in an odd pulse of the run
};
