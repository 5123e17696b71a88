// The renderer over a sink that keeps every unit: counting agrees with playing,
// holds are exact in samples, and pause and stop act where they must.
#include <gtest/gtest.h>

#include <numeric>

#include "synth/bit_writer.h"
#include "synth/signal_settings.h"
#include "tape/tape.h"
#include "synth/tape_renderer.h"
#include "synth/tone_units.h"
#include "tests/support/kept_units.h"
#include "tests/support/tape_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

class TapePlayer : public ::testing::Test {
 protected:
  void SetUp() override { KeptUnits.clear(); }

  bool Play(const Tape& tape, UnitSink& sink = KeptUnitSink) {
    return TapeRenderer(settings_, control_).Play(tape, sink);
  }

  // Bits are 36.75 samples: the carry matters.
  SignalSettings settings_{1200, 10, 44100, false, DefaultFilePauseMs};
  PlayerControl control_;

  // Two blocks of a small file: tone and bytes, then a gap, a tone, bytes.
  static Tape TwoBlocks() {
    Tape tape;
    AddFile(tape, {{'a', 'b', 'c', ' ', ' ', ' '}});
    AddTone(tape, ShortTone, true);
    const uint8_t header[] = {0xD3, 0xD3, 0x41};
    AddBytes(tape, header, sizeof header, PieceRole::Header);
    AddBlockGap(tape);
    AddTone(tape, ShortTone, false);
    AddRepeatedByte(tape, 0x5A, 5, PieceRole::Data);
    return tape;
  }
};

TEST_F(TapePlayer, CountingGivesTheLengthAndPieceStartsOfThePlay) {
  const Tape tape = TwoBlocks();
  const TapeCount count = CountTapeSamples(tape, settings_, false);
  const uint64_t total = count.samples;
  std::vector<uint64_t> starts;
  for (const PieceStart& start : count.starts) starts.push_back(start.sample);
  ASSERT_TRUE(Play(tape));
  EXPECT_EQ(KeptSamples().size(), total);
  ASSERT_EQ(starts.size(), tape.pieces.size() + 1);
  // Tone units of 201 at 1200 baud, then three bytes: the gap begins after
  // those units, as the play made them.
  const uint64_t toneUnits = UnitCount(ShortTone, settings_.baud);
  const uint64_t beforeGap =
      std::accumulate(KeptUnits.begin(), KeptUnits.begin() + static_cast<long>(toneUnits + 3),
                      uint64_t{0}, [](uint64_t n, const Bytes& u) { return n + u.size(); });
  EXPECT_EQ(starts[2], beforeGap);
  EXPECT_EQ(starts.back(), total);
}

TEST_F(TapePlayer, PlayedUnitsDecodeToThePieces) {
  ASSERT_TRUE(Play(TwoBlocks()));
  const std::vector<TapeEvent> events = DecodeTape(KeptSamples(), settings_.rate, settings_.baud);
  const uint64_t ones = UnitCount(ShortTone, settings_.baud) * 10;
  ExpectedTape expected;
  expected.events.push_back({TapeEvent::Ones, ones, 0});
  expected.Bytes({0xD3, 0xD3, 0x41});
  // 36 whole samples per bit, ten bits a unit.
  expected.Silence(UnitCount(BlockGapLength, settings_.baud), 360);
  expected.events.push_back({TapeEvent::Ones, ones, 0});
  expected.Repeat(0x5A, 5);
  EXPECT_EQ(DescribeTape(events), DescribeTape(expected.events));
}

TEST_F(TapePlayer, HoldIsExactInSamplesWithoutRoundingUp) {
  struct Case {
    uint32_t rate;
    uint64_t milliseconds;
    size_t samples;  // floor(ms x rate / 1000)
  };
  const Case cases[] = {
      {44100, 1234, 54419},  // 54419.4: the tenths do not pile up per unit
      {48000, 2000, 96000},
      {8000, 5, 40},  // shorter than one unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    KeptUnits.clear();
    settings_.rate = c.rate;
    Tape tape;
    AddFile(tape, {});
    AddHold(tape, c.milliseconds, true);
    ASSERT_TRUE(Play(tape));
    EXPECT_EQ(KeptSamples(), Bytes(c.samples, 0x80));
    for (const Bytes& unit : KeptUnits) EXPECT_LE(unit.size(), c.rate * HoldUnitMs / 1000);
    EXPECT_EQ(CountTapeSamples(tape, settings_, false).samples, c.samples);
  }
}

// Asks for a pause once pauseAt units have gone, and lifts it after
// pauseUnits held units; a stop is asked for at stopAt.
struct Script {
  size_t pauseAt, pauseUnits, stopAt;
  size_t heldUnits = 0;
  void Between(const TapeRenderer& renderer, PlayerControl& control) {
    if (KeptUnits.size() == pauseAt) control.pauseWanted = true;
    if (renderer.holdingForPause() && ++heldUnits == pauseUnits) control.pauseWanted = false;
    if (KeptUnits.size() == stopAt) control.stopWanted = true;
  }
};

TEST_F(TapePlayer, PauseWaitsForTheNextBlockAndHoldsTheCentreLevel) {
  const Tape tape = TwoBlocks();
  ASSERT_TRUE(Play(tape));
  const std::vector<Bytes> straight = KeptUnits;
  const size_t gapUnit =
      UnitCount(ShortTone, settings_.baud) + 3;  // the first unit of the second block

  KeptUnits.clear();
  const size_t PauseUnits = 7;
  Script script{10, PauseUnits, SIZE_MAX};
  TapeRenderer renderer(settings_, control_);
  control_.betweenUnits = [&] { script.Between(renderer, control_); };
  ASSERT_TRUE(renderer.Play(tape, KeptUnitSink));
  ASSERT_EQ(KeptUnits.size(), straight.size() + PauseUnits);
  // Nothing changes before the block boundary; then 7 units of 20 ms hold.
  for (size_t i = 0; i < gapUnit; ++i) ASSERT_EQ(KeptUnits[i], straight[i]) << i;
  for (size_t i = gapUnit; i < gapUnit + PauseUnits; ++i)
    EXPECT_EQ(KeptUnits[i], Bytes(882, 0x80)) << i;
  for (size_t i = gapUnit; i < straight.size(); ++i)
    ASSERT_EQ(KeptUnits[i + PauseUnits], straight[i]) << i;
}

TEST_F(TapePlayer, StopEndsThePlayAfterTheUnitThatAskedForIt) {
  Script script{SIZE_MAX, 0, 25};
  TapeRenderer renderer(settings_, control_);
  control_.betweenUnits = [&] { script.Between(renderer, control_); };
  EXPECT_FALSE(renderer.Play(TwoBlocks(), KeptUnitSink));
  EXPECT_EQ(KeptUnits.size(), 25u);
}

// A sink whose every unit fails.
class FailingSink : public KeepingSink {
 public:
  bool begin(AppendTarget&) override { return false; }
};

TEST_F(TapePlayer, AFailedSinkEndsThePlay) {
  FailingSink failing;
  EXPECT_FALSE(Play(TwoBlocks(), failing));
  EXPECT_TRUE(KeptUnits.empty());
}

}  // namespace
