// The player over a sink that keeps every unit: counting agrees with playing,
// holds are exact in samples, and pause and stop act where they must.
#include <gtest/gtest.h>

#include <numeric>

#include "synth/bit_writer.h"
#include "synth/settings.h"
#include "tape/tape.h"
#include "synth/tape_player.h"
#include "synth/tone_units.h"
#include "tests/kept_units.h"
#include "tests/tape_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

class TapePlayer : public ::testing::Test {
 protected:
  void SetUp() override {
    KeptUnits.clear();
    Control = {};
    PhaseCarry = 0.0f;
    BaudRate = 1200;
    Volume = 10;
    SampleRate = 44100;  // bits are 36.75 samples: the carry matters
  }
  void TearDown() override {
    Control = {};
    SampleRate = 0;
    BaudRate = DefaultBaudRate;
    PhaseCarry = 0.0f;
  }

  // Two blocks of a small file: tone and bytes, then a gap, a tone, bytes.
  static Tape TwoBlocks() {
    Tape tape;
    AddFile(tape, {'a', 'b', 'c', ' ', ' ', ' '});
    AddTone(tape, ShortTone, true);
    const uint8_t header[] = {0xD3, 0xD3, 0x41};
    AddBytes(tape, header, sizeof header, PieceRole::Header);
    AddBlockGap(tape);
    AddTone(tape, ShortTone, false);
    AddRepeatedByte(tape, 0x5A, 5, PieceRole::Data);
    return tape;
  }
};

TEST_F(TapePlayer, CountingGivesTheLengthAndPieceStartsOfThePlayAndKeepsTheCarry) {
  const Tape tape = TwoBlocks();
  PhaseCarry = 0.375f;
  std::vector<uint64_t> starts;
  const uint64_t total = CountTapeSamples(tape, &starts);
  EXPECT_EQ(PhaseCarry, 0.375f);
  ASSERT_TRUE(PlayTape(tape, KeptUnitSink));
  EXPECT_EQ(KeptSamples().size(), total);
  ASSERT_EQ(starts.size(), tape.pieces.size() + 1);
  // Tone units of 201 at 1200 baud, then three bytes: the gap begins after
  // those units, as the play made them.
  const uint64_t toneUnits = UnitCount(ShortTone);
  const uint64_t beforeGap = std::accumulate(KeptUnits.begin(), KeptUnits.begin() + static_cast<long>(toneUnits + 3),
                                             uint64_t{0}, [](uint64_t n, const Bytes& u) { return n + u.size(); });
  EXPECT_EQ(starts[2], beforeGap);
  EXPECT_EQ(starts.back(), total);
}

TEST_F(TapePlayer, PlayedUnitsDecodeToThePieces) {
  ASSERT_TRUE(PlayTape(TwoBlocks(), KeptUnitSink));
  const std::vector<TapeEvent> events = DecodeTape(KeptSamples(), SampleRate, BaudRate);
  const uint64_t ones = UnitCount(ShortTone) * 10;
  ExpectedTape expected;
  expected.events.push_back({TapeEvent::Ones, ones, 0});
  expected.Bytes({0xD3, 0xD3, 0x41});
  // 36 whole samples per bit, ten bits a unit.
  expected.Silence(UnitCount(BlockGapLength), 360);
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
      {8000, 5, 40},         // shorter than one unit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    KeptUnits.clear();
    SampleRate = c.rate;
    Tape tape;
    AddFile(tape, {});
    AddHold(tape, c.milliseconds, true);
    ASSERT_TRUE(PlayTape(tape, KeptUnitSink));
    EXPECT_EQ(KeptSamples(), Bytes(c.samples, 0x80));
    for (const Bytes& unit : KeptUnits) EXPECT_LE(unit.size(), c.rate * HoldUnitMs / 1000);
    EXPECT_EQ(CountTapeSamples(tape, nullptr), c.samples);
  }
}

// Asks for a pause once this many units have gone, and lifts it after as
// many held units; a stop is asked for at stopAt.
size_t PauseAt = 0, PauseUnits = 0, StopAt = 0;
size_t HeldUnits = 0;
void Script() {
  if (KeptUnits.size() == PauseAt) Control.pauseWanted = true;
  if (HoldingForPause && ++HeldUnits == PauseUnits) Control.pauseWanted = false;
  if (KeptUnits.size() == StopAt) Control.stopWanted = true;
}

TEST_F(TapePlayer, PauseWaitsForTheNextBlockAndHoldsTheCentreLevel) {
  const Tape tape = TwoBlocks();
  ASSERT_TRUE(PlayTape(tape, KeptUnitSink));
  const std::vector<Bytes> straight = KeptUnits;
  const size_t gapUnit = UnitCount(ShortTone) + 3;  // the first unit of the second block

  KeptUnits.clear();
  PhaseCarry = 0.0f;
  PauseAt = 10, PauseUnits = 7, StopAt = SIZE_MAX, HeldUnits = 0;
  Control.betweenUnits = Script;
  ASSERT_TRUE(PlayTape(tape, KeptUnitSink));
  ASSERT_EQ(KeptUnits.size(), straight.size() + PauseUnits);
  // Nothing changes before the block boundary; then 7 units of 20 ms hold.
  for (size_t i = 0; i < gapUnit; ++i) ASSERT_EQ(KeptUnits[i], straight[i]) << i;
  for (size_t i = gapUnit; i < gapUnit + PauseUnits; ++i) EXPECT_EQ(KeptUnits[i], Bytes(882, 0x80)) << i;
  for (size_t i = gapUnit; i < straight.size(); ++i) ASSERT_EQ(KeptUnits[i + PauseUnits], straight[i]) << i;
}

TEST_F(TapePlayer, StopEndsThePlayAfterTheUnitThatAskedForIt) {
  PauseAt = SIZE_MAX, PauseUnits = 0, StopAt = 25, HeldUnits = 0;
  Control.betweenUnits = Script;
  EXPECT_FALSE(PlayTape(TwoBlocks(), KeptUnitSink));
  EXPECT_EQ(KeptUnits.size(), 25u);
}

bool FailingBegin(AppendTarget&) { return false; }

TEST_F(TapePlayer, AFailedSinkEndsThePlay) {
  const UnitSink failing{FailingBegin, KeptUnitSink.finish};
  EXPECT_FALSE(PlayTape(TwoBlocks(), failing));
  EXPECT_TRUE(KeptUnits.empty());
}

}  // namespace
