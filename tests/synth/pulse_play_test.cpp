// Tape images played through the player: the samples of small images worked
// out by hand, at 35000 Hz where 100 T-states are one sample; the units;
// stops with and without keys.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "synth/pulse_clock.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "tsx/tsx_image.h"
#include "tests/support/kept_units.h"
#include "tests/images/tsx_builder.h"

namespace {

constexpr uint8_t Low = 118, High = 138, Centre = 128;  // at volume 10

class PulsePlay : public ::testing::Test {
 protected:
  void SetUp() override { KeptUnits.clear(); }

  uint64_t Count(const Tape& tape, std::vector<uint64_t>* starts = nullptr) const {
    const TapeCount count = CountTapeSamples(tape, settings_, control_.keysAvailable);
    if (starts != nullptr) {
      for (const PieceStart& start : count.starts) starts->push_back(start.sample);
    }
    return count.samples;
  }

  SignalSettings settings_{DefaultBaudRate, 10, 35000, false, DefaultFilePauseMs};
  PlayerControl control_;

  // Lays the image out and plays it whole.
  Tape Play(const TsxBuilder& image) {
    Layout layout = LayOutTsxImage(image.bytes(), {});
    EXPECT_TRUE(layout.messages.empty());  // read whole, nothing passed over
    Tape tape = std::move(layout.tape);
    EXPECT_TRUE(TapeRenderer(settings_, control_).Play(tape, KeptUnitSink));
    return tape;
  }
};

TEST_F(PulsePlay, ToneSequencePauseAndLevelGiveTheSamplesWorkedOutByHand) {
  TsxBuilder image;
  image
      .PureTone(200, 3)            // Low first, as every tape starts: 2 samples each
      .Pause(2)                    // the level after the tone (High) for 1 ms, then the centre
      .SignalLevel(1)              // the next pulse High, though a pause left it Low
      .PulseSequence({100, 300});  // 1 sample High, 3 Low
  Play(image);
  const std::vector<SampleRun> expected = {{Low, 2},     {High, 2}, {Low, 2}, {High, 35},
                                           {Centre, 35}, {High, 1}, {Low, 3}};
  EXPECT_EQ(SplitSampleRuns(KeptSamples()), expected);
}

// Pulses shorter than a sample: each sample is the level of the pulse in
// which its end falls, worked out by hand at 35000 Hz, where a sample is 100
// T-states.
struct ShortPulseCase {
  const char* what;
  TsxBuilder image;
  std::vector<uint8_t> samples;
};

std::vector<ShortPulseCase> ShortPulseCases() {
  std::vector<ShortPulseCase> cases;
  // Pulse i of 30 covers (30i, 30i + 30]: the ends of samples 1 to 6, at
  // 100 to 600, fall in pulses 3, 6, 9 (which ends at 300), 13, 16 and 19;
  // then a pulse of a sample at the level after 20 pulses, Low.
  cases.push_back({"from no carry",
                   TsxBuilder().PureTone(30, 20).PureTone(100, 1),
                   {High, Low, High, High, Low, High, Low}});
  // A pulse of half a sample first gives none: pulse i of 30 then covers
  // (50 + 30i, 80 + 30i], and the ends fall in pulses 1, 4 (which ends at
  // 200), 8, 11, 14 (ending at 500) and 18 of the run, begun High; 650
  // T-states are 6 samples, the last pulse's end at 700 the seventh.
  cases.push_back({"from half a sample",
                   TsxBuilder().PureTone(50, 1).PureTone(30, 20).PureTone(100, 1),
                   {Low, High, High, Low, High, High, High}});
  // Pulses of 99: pulse i covers (99i, 99i + 99], so sample m's end at 100m
  // falls in pulse m, up to m = 99 (9900, pulse 99's end); 101 pulses are
  // 9999 T-states, 99 samples, alternating from High.
  std::vector<uint8_t> alternating;
  for (int i = 0; i < 99; ++i) alternating.push_back(i % 2 == 0 ? High : Low);
  cases.push_back({"pulses just short of a sample", TsxBuilder().PureTone(99, 101), alternating});
  return cases;
}

TEST_F(PulsePlay, PulsesShorterThanASampleGiveTheLevelAtEachSamplesEnd) {
  for (const ShortPulseCase& c : ShortPulseCases()) {
    SCOPED_TRACE(c.what);
    KeptUnits.clear();
    const Tape tape = Play(c.image);
    EXPECT_EQ(KeptSamples(), Samples(c.samples.begin(), c.samples.end()));
    EXPECT_EQ(Count(tape), c.samples.size());
  }
}

// What the pulses of a tape give, one by one, as pulse_clock.h defines a
// pulse's samples: floor((length x rate + carry) / 3,500,000), the rest
// carried.
Samples PulseByPulse(const Tape& tape, uint32_t rate) {
  Samples samples;
  uint64_t carry = 0;
  for (const PulseRun& run : tape.pulses) {
    bool high = run.level == PulseLevel::High;
    for (uint32_t i = 0; i < run.count; ++i) {
      const uint64_t scaled = uint64_t{run.tstates} * rate + carry;
      carry = scaled % TStatesPerSecond;
      samples.insert(samples.end(), scaled / TStatesPerSecond, high ? High : Low);
      high = !high;
    }
  }
  return samples;
}

TEST_F(PulsePlay, RunsOfAnyLengthGiveWhatTheirPulsesGiveOneByOne) {
  // Tones of 1 to 600 T-states a pulse, from far below a sample to several
  // at every rate, joined by the layout into long runs.
  for (uint32_t rate : {48000u, 44100u, 32000u, 16000u, 8000u}) {
    SCOPED_TRACE(rate);
    settings_.rate = rate;
    std::mt19937 random(rate);
    std::uniform_int_distribution<uint32_t> length(1, 600), count(1, 3000);
    TsxBuilder image;
    for (int i = 0; i < 60; ++i) {
      image.PureTone(static_cast<uint16_t>(length(random)), static_cast<uint16_t>(count(random)));
    }
    image.LoopStart(50).PureTone(3, 999).PureTone(7, 1000).LoopEnd();
    KeptUnits.clear();
    const Tape tape = Play(image);
    const Samples expected = PulseByPulse(tape, rate);
    EXPECT_EQ(KeptSamples(), expected);
    EXPECT_EQ(Count(tape), expected.size());
  }
}

// The bits of one byte as a 0x4B block sends them, written out by hand from
// its coding bytes, and the pulses per bit.
struct CodingCase {
  const char* what;
  uint8_t bitCoding;
  uint8_t byteCoding;
  uint8_t byte;
  std::string bits;  // in the order sent
};

const CodingCase CodingCases[] = {
    {"MSX: one 0 before, two 1s after, least significant first", 0x24, 0x54, 0x01,
     "0"
     "10000000"
     "11"},
    {"no framing, most significant first", 0x24, 0x01, 0x01, "00000001"},
    {"three 1s before, none after, most significant first", 0x24, 0xE5, 0x01,
     "111"
     "00000001"},
    {"two 0s before, three 1s after, least significant first", 0x24, 0x9C, 0x01,
     "00"
     "10000000"
     "111"},
    {"a nibble of 0 is 16 pulses; one pulse a 1 bit", 0x01, 0x01, 0x80, "10000000"},
};

TEST_F(PulsePlay, KansasCityBitsFollowTheCodingBytes) {
  for (const CodingCase& c : CodingCases) {
    SCOPED_TRACE(c.what);
    KeptUnits.clear();
    // Pilot pulses of 700 T-states, 0-bit pulses of 1400, 1-bit pulses of 700.
    TsxBuilder image;
    image.KansasCity(0, 700, 4, 1400, 700, c.bitCoding, c.byteCoding, {c.byte});
    Play(image);
    const int zeroPulses = (c.bitCoding >> 4) == 0 ? 16 : c.bitCoding >> 4;
    const int onePulses = (c.bitCoding & 15) == 0 ? 16 : c.bitCoding & 15;
    Samples expected;
    bool high = false;
    auto pulse = [&](size_t samples) {
      expected.insert(expected.end(), samples, high ? High : Low);
      high = !high;
    };
    for (int i = 0; i < 4; ++i) pulse(7);
    for (char bit : c.bits) {
      for (int i = 0, n = bit == '1' ? onePulses : zeroPulses; i < n; ++i)
        pulse(bit == '1' ? 7 : 14);
    }
    EXPECT_EQ(KeptSamples(), expected);
  }
}

TEST_F(PulsePlay, DirectRecordingBitsAreLevelsAndItsLastLevelGoesOn) {
  TsxBuilder image;
  // 11001010 and the first three bits of 10100000, a sample each; then one
  // pulse, which plays at the last level of the recording.
  image.DirectRecording(100, 0, 3, {0xCA, 0xA0}).PureTone(100, 1);
  Play(image);
  const std::vector<SampleRun> expected = {{High, 2}, {Low, 2},  {High, 1}, {Low, 1}, {High, 1},
                                           {Low, 1},  {High, 1}, {Low, 1},  {High, 2}};
  EXPECT_EQ(SplitSampleRuns(KeptSamples()), expected);
}

TEST_F(PulsePlay, UnitsHoldTwentyMillisecondsAtMost) {
  settings_.rate = 48000;
  TsxBuilder image;
  image.PureTone(729, 5000).Pause(1000);  // 5000 x 9.9977 samples, then 48000
  const Tape tape = Play(image);
  ASSERT_FALSE(KeptUnits.empty());
  uint64_t total = 0;
  for (size_t i = 0; i < KeptUnits.size(); ++i) {
    total += KeptUnits[i].size();
    EXPECT_LE(KeptUnits[i].size(), 960u) << i;  // 20 ms of 48000 Hz
  }
  // 5000 x 729 x 48000 / 3,500,000 = 49988.57 for the tone, 48000 after it.
  EXPECT_EQ(total, 49988u + 48000u);
  EXPECT_EQ(Count(tape), total);
}

TEST_F(PulsePlay, CountingKnowsThePlay) {
  settings_.rate = 44100;
  TsxBuilder image;
  image.MsxBlock(100, 64, {0x12, 0x34}).PureTone(333, 7);
  const Tape tape = LayOutTsxImage(image.bytes(), {}).tape;
  std::vector<uint64_t> starts;
  const uint64_t counted = Count(tape, &starts);
  ASSERT_TRUE(TapeRenderer(settings_, control_).Play(tape, KeptUnitSink));
  EXPECT_EQ(KeptSamples().size(), counted);
  // 64 x 729 + 2 x 11 x 2916 + 100 x 3500 + 7 x 333 = 463,139 T-states:
  // 463,139 x 44100 / 3,500,000 = 5835.5.
  EXPECT_EQ(counted, 5835u);
  EXPECT_EQ(starts.back(), counted);
}

TEST_F(PulsePlay, AStopWaitsForTheKeysOrHoldsTwoSeconds) {
  settings_.rate = 48000;
  TsxBuilder image;
  // Two pulses of a millisecond, the stop, one more pulse.
  image.PureTone(3500, 2).Pause(0).PureTone(3500, 1);
  const Tape tape = Play(image);
  // The stop ends the last pulse as a pause does: its level (Low, after two
  // pulses) for a millisecond; then 2 s of the centre; then Low again.
  const std::vector<SampleRun> held = {
      {Low, 48}, {High, 48}, {Low, 48}, {Centre, 96000}, {Low, 48}};
  EXPECT_EQ(SplitSampleRuns(KeptSamples()), held);
  EXPECT_EQ(Count(tape), 96000u + 4 * 48);

  // With keys the player asks for the pause and holds until it is lifted.
  // It lifts the pause after five units held at the stop.
  KeptUnits.clear();
  const size_t StopUnits = 5;
  size_t heldAtStop = 0;
  control_.keysAvailable = true;
  TapeRenderer renderer(settings_, control_);
  control_.betweenUnits = [&] {
    if (renderer.holdingForPause() && ++heldAtStop == StopUnits) control_.pauseWanted = false;
  };
  ASSERT_TRUE(renderer.Play(tape, KeptUnitSink));
  const std::vector<SampleRun> waited = {
      {Low, 48}, {High, 48}, {Low, 48}, {Centre, 5 * 960}, {Low, 48}};
  EXPECT_EQ(SplitSampleRuns(KeptSamples()), waited);
  EXPECT_FALSE(control_.pauseWanted);

  // Counted as played: the wait is a pause, no part of the tape, so the
  // stop is nothing and the pulse after it starts where the one before
  // ended, 4 pulses of 48 samples in all.
  std::vector<uint64_t> starts;
  EXPECT_EQ(Count(tape, &starts), 4u * 48);
  EXPECT_EQ(KeptSamples().size() - 5 * 960, 4u * 48);  // what was played but the pause
  ASSERT_EQ(tape.pieces.size(), 4u);                   // the tone, its edge, the stop, the pulse
  ASSERT_EQ(tape.pieces[2].kind, PieceKind::Stop);
  EXPECT_EQ(starts[2], 3u * 48);
  EXPECT_EQ(starts[3], 3u * 48);
  EXPECT_TRUE(control_.keysAvailable);  // the count leaves the control as it was
}

TEST_F(PulsePlay, AStopAskedForEndsThePlayWithinAUnit) {
  settings_.rate = 48000;
  TsxBuilder image;
  image.PureTone(729, 20000);
  const Tape tape = LayOutTsxImage(image.bytes(), {}).tape;
  control_.betweenUnits = [this] {
    if (KeptUnits.size() == 3) control_.stopWanted = true;
  };
  EXPECT_FALSE(TapeRenderer(settings_, control_).Play(tape, KeptUnitSink));
  EXPECT_EQ(KeptUnits.size(), 3u);
}

TEST_F(PulsePlay, VolumeZeroIsTheCentreLineThroughout) {
  settings_.volume = 0;
  TsxBuilder image;
  image.PureTone(200, 3).Pause(1).DirectRecording(100, 0, 8, {0xF0});
  Play(image);
  const Samples samples = KeptSamples();
  EXPECT_EQ(samples, Samples(samples.size(), Centre));
  EXPECT_EQ(samples.size(), 6u + 35u + 8u);
}

}  // namespace
