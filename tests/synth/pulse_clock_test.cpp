// Pulse lengths in T-states become whole samples with the remainder carried:
// checked against sample counts worked out by hand, and over long runs
// against the exact length of the T-states.
#include "synth/pulse_clock.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "synth/signal_settings.h"

namespace {

class PulseClock : public ::testing::Test {
 protected:
  uint32_t rate_ = 0;
  uint64_t carry_ = 0;  // the pulse carry
};

struct Step {
  uint64_t tstates;
  uint64_t samples;  // floor((tstates x rate + carry) / 3,500,000)
  uint64_t carry;    // what is left, in units of 1 / 3,500,000 sample
};

struct ClockCase {
  const char* what;
  uint32_t rate;
  std::vector<Step> steps;
};

// Worked out by hand, pulse by pulse, from carry 0.
const ClockCase ClockCases[] = {
    // 729 x 48000 = 34,992,000: short of 35,000,000 by 8,000, so the first
    // pulse is 9 samples and the next ones 10 while the carry lasts.
    {"MSX 1-bit pulses at 48000 Hz",
     48000,
     {{729, 9, 3492000}, {729, 10, 3484000}, {729, 10, 3476000}}},
    // 729 x 44100 = 32,148,900: 9.1854 samples, a tenth more every pulse.
    {"MSX 1-bit pulses at 44100 Hz",
     44100,
     {{729, 9, 648900},
      {729, 9, 1297800},
      {729, 9, 1946700},
      {729, 9, 2595600},
      {729, 9, 3244500},
      {729, 10, 393400}}},
    // The standard pilot, syncs and bits: 104,064,000; 32,016,000;
    // 35,280,000; 41,040,000; 82,080,000, each with the carry before.
    {"standard pulses at 48000 Hz",
     48000,
     {{2168, 29, 2564000},
      {667, 9, 3080000},
      {735, 10, 3360000},
      {855, 12, 2400000},
      {1710, 24, 480000}}},
    // 79 x 8000 = 632,000: five pulses fall within one sample, the sixth
    // completes it.
    {"pulses shorter than a sample",
     8000,
     {{79, 0, 632000},
      {79, 0, 1264000},
      {79, 0, 1896000},
      {79, 0, 2528000},
      {79, 0, 3160000},
      {79, 1, 292000}}},
    // A millisecond is 48 samples exactly; a pulse of no length is none.
    {"whole milliseconds and nothing", 48000, {{3500, 48, 0}, {0, 0, 0}, {7000, 96, 0}}},
    // The longest pulse of a block: 65535 x 48000 = 3,145,680,000.
    {"the longest pulse", 48000, {{65535, 898, 2680000}}},
};

// Both ways of counting a pulse: as a stretch of its own, and by its step.
TEST_F(PulseClock, PulsesGiveTheSamplesWorkedOutByHand) {
  for (const ClockCase& c : ClockCases) {
    SCOPED_TRACE(c.what);
    rate_ = c.rate;
    uint64_t spanCarry = 0, stepCarry = 0;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      EXPECT_EQ(SpanSamples(c.steps[i].tstates, rate_, spanCarry), c.steps[i].samples)
          << "pulse " << i;
      EXPECT_EQ(spanCarry, c.steps[i].carry) << "pulse " << i;
      const PulseStep step(static_cast<uint32_t>(c.steps[i].tstates), rate_);
      EXPECT_EQ(step.samples(stepCarry), c.steps[i].samples) << "pulse " << i;
      EXPECT_EQ(stepCarry, c.steps[i].carry) << "pulse " << i;
    }
  }
}

TEST_F(PulseClock, OneMsxPulseIn437IsAShortOne) {
  // From carry 0 the carry falls by 8,000 a pulse from 3,492,000: pulses 2
  // to 437 are 10 samples, 438 is 9 again, 439 is 10 (4388 in all).
  rate_ = 48000;
  std::vector<uint64_t> samples;
  const PulseStep step(729, rate_);
  for (int i = 0; i < 439; ++i) samples.push_back(step.samples(carry_));
  EXPECT_EQ(samples[0], 9u);
  for (int i = 1; i < 437; ++i) ASSERT_EQ(samples[i], 10u) << i;
  EXPECT_EQ(samples[437], 9u);
  EXPECT_EQ(samples[438], 10u);
  uint64_t total = 0;
  for (uint64_t s : samples) total += s;
  EXPECT_EQ(total, 4388u);  // 439 x 729 x 48000 / 3,500,000 = 4388.997
}

TEST_F(PulseClock, ManyPulsesAddUpToTheirTStatesWithoutDrift) {
  // Over ten minutes of pulses of every length an image may hold, the
  // samples are the T-states' length rounded down, at every rate tried.
  for (uint32_t rate : {48000u, 44100u, 32000u, 22050u, 8000u}) {
    SCOPED_TRACE(rate);
    rate_ = rate;
    carry_ = 0;
    std::mt19937 random(rate);
    std::uniform_int_distribution<uint32_t> length(0, 65535);
    uint64_t tstates = 0, samples = 0;
    while (tstates < 600 * TStatesPerSecond) {
      const uint32_t pulse = length(random);
      tstates += pulse;
      samples += PulseStep(pulse, rate_).samples(carry_);
    }
    EXPECT_EQ(samples, tstates * rate / TStatesPerSecond);
  }
}

// A stretch gives what its pulses one by one give, carry included.
struct SpanCase {
  const char* what;
  uint32_t rate;
  uint64_t carryBefore;
  uint32_t pulse;
  uint64_t pulses;
};

const SpanCase SpanCases[] = {
    {"439 MSX pulses at 48000 Hz", 48000, 0, 729, 439},
    {"pulses shorter than a sample, from a carry", 8000, 3499999, 79, 100000},
    {"one T-state pulses at 44100 Hz", 44100, 1234567, 1, 1000000},
    {"the longest pulse, many times", 32000, 17, 65535, 3000},
    {"no pulse at all", 48000, 99, 729, 0},
};

TEST_F(PulseClock, AStretchGivesWhatItsPulsesGiveOneByOne) {
  for (const SpanCase& c : SpanCases) {
    SCOPED_TRACE(c.what);
    rate_ = c.rate;
    uint64_t stepCarry = c.carryBefore, spanCarry = c.carryBefore;
    uint64_t oneByOne = 0;
    const PulseStep step(c.pulse, rate_);
    for (uint64_t i = 0; i < c.pulses; ++i) oneByOne += step.samples(stepCarry);
    EXPECT_EQ(SpanSamples(uint64_t{c.pulse} * c.pulses, rate_, spanCarry), oneByOne);
    EXPECT_EQ(spanCarry, stepCarry);
  }
}

TEST_F(PulseClock, AStretchOfAnyLengthIsExact) {
  // 2^63 T-states at 48000 Hz: 2^63 x 48000 / 3,500,000 =
  // 126,491,959,362,579,782.03, a remainder of 1,784,000 / 3,500,000
  // sample; the product itself is beyond 64 bits.
  rate_ = 48000;
  EXPECT_EQ(SpanSamples(uint64_t{1} << 63, rate_, carry_), 126491959362579782u);
  EXPECT_EQ(carry_, 1784000u);
  // 439 MSX pulses, as above one by one: 4388.9966 samples.
  carry_ = 0;
  EXPECT_EQ(SpanSamples(439 * 729, rate_, carry_), 4388u);
  EXPECT_EQ(carry_, 3488000u);
}

}  // namespace
