// Turbo pieces played through the player: the samples of a pilot, the mark
// and a few bytes worked out by hand from tape/turbo_format.h at 6000 bit/s,
// either way round; counting as played; units short enough for a stop; the
// lowest rates a speed plays at.
#include <gtest/gtest.h>

#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "synth/turbo_rate.h"
#include "synth/turbo_units.h"
#include "tests/support/kept_units.h"

namespace {

constexpr uint8_t Low = 118, High = 138;  // at volume 10

// n cycles of high samples at High, then low at Low.
void AddCycles(std::vector<SampleRun>& runs, uint64_t high, uint64_t low, int n = 1) {
  for (int i = 0; i < n; ++i) {
    runs.push_back({High, high});
    runs.push_back({Low, low});
  }
}

// A pilot of a millisecond, the mark, then 0xA5 (10100101) and 0x0F
// (00001111), at the speed the cases are worked out for.
Tape SmallTurboTape() {
  Tape tape;
  tape.turboSpeed = 6000;
  AddFile(tape, {{'T', 'U', 'R', 'B', 'O', ' '}});
  AddTurboPilot(tape, 1, true);
  AddTurboMark(tape);
  const uint8_t bytes[] = {0xA5, 0x0F};
  AddTurboBytes(tape, bytes, sizeof bytes, PieceRole::Data);
  return tape;
}

struct CycleCase {
  uint32_t rate;
  uint64_t shortHigh, shortLow, longHigh, longLow;
  uint64_t pilotCycles;  // of a millisecond
};

// At 6000 bit/s the mean cycle is rate / 6000 samples, split 4:7: at 48 kHz
// 8 x 48000 / 66000 = 5.82 and 14 x 48000 / 66000 = 10.18 round to 6 and
// 10; at 44.1 kHz 5.35 and 9.35 round to 5 and 9, their longer half high.
// A millisecond holds 48 samples (8 short cycles) and 44.1 (8 more of 5).
const CycleCase CycleCases[] = {
    {48000, 3, 3, 5, 5, 8},
    {44100, 3, 2, 5, 4, 8},
};

class TurboPlay : public ::testing::Test {
 protected:
  void SetUp() override { KeptUnits.clear(); }

  uint64_t Count(const Tape& tape) const {
    return CountTapeSamples(tape, settings_, control_.keysAvailable).samples;
  }
  bool Play(const Tape& tape) { return TapeRenderer(settings_, control_).Play(tape, KeptUnitSink); }

  SignalSettings settings_{DefaultBaudRate, 10, 48000, false, DefaultFilePauseMs};
  PlayerControl control_;
};

TEST_F(TurboPlay, PilotMarkAndBytesGiveTheCyclesWorkedOutByHand) {
  for (const CycleCase& c : CycleCases) {
    std::vector<SampleRun> expected;
    AddCycles(expected, c.shortHigh, c.shortLow, static_cast<int>(c.pilotCycles));
    // The mark: high a whole short cycle, then a short cycle's low half.
    expected.push_back({High, c.shortHigh + c.shortLow});
    expected.push_back({Low, c.shortLow});
    for (const char bit : std::string("10100101"
                                      "00001111")) {
      if (bit == '1') {
        AddCycles(expected, c.longHigh, c.longLow);
      } else {
        AddCycles(expected, c.shortHigh, c.shortLow);
      }
    }
    for (const bool inverted : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.rate << (inverted ? " inverted" : ""));
      settings_.rate = c.rate;
      settings_.inverted = inverted;
      KeptUnits.clear();
      const Tape tape = SmallTurboTape();
      ASSERT_TRUE(Play(tape));
      const Samples samples = KeptSamples();
      EXPECT_EQ(SplitSampleRuns(inverted ? Mirrored(samples) : samples), expected);
      EXPECT_EQ(Count(tape), samples.size());
    }
  }
}

TEST_F(TurboPlay, APilotIsTheWholeShortCyclesThatFitItsTime) {
  // 10 ms at 44.1 kHz are 441 samples: 88 cycles of 5, one sample short.
  // 1 s at 48 kHz are 8000 cycles of 6; 300 ms at 10000 bit/s and 48 kHz,
  // cycles of round(3.49) = 3, 4800 of them.
  EXPECT_EQ(TurboPilotCycles(10, 6000, 44100), 88u);
  EXPECT_EQ(TurboPilotCycles(1000, 6000, 48000), 8000u);
  EXPECT_EQ(TurboPilotCycles(300, 10000, 48000), 4800u);
}

TEST_F(TurboPlay, CountingKnowsThePlayPieceByPiece) {
  settings_.rate = 44100;
  Tape tape = SmallTurboTape();
  AddTurboPilot(tape, 200, false);
  const TapeCount count = CountTapeSamples(tape, settings_, false);
  ASSERT_TRUE(Play(tape));
  EXPECT_EQ(count.samples, KeptSamples().size());
  // Pilot 8 x 5, mark 5 + 2, 8 ones of 9 and 8 zeros of 5, a tail of
  // 8820 / 5 = 1764 cycles.
  ASSERT_EQ(count.starts.size(), 5u);
  EXPECT_EQ(count.starts[1].sample, 40u);
  EXPECT_EQ(count.starts[2].sample, 47u);
  EXPECT_EQ(count.starts[3].sample, 47u + 8 * 9 + 8 * 5);
  EXPECT_EQ(count.starts[4].sample, 47u + 8 * 9 + 8 * 5 + 1764 * 5);
}

TEST_F(TurboPlay, UnitsHoldTwentyMillisecondsAtMostAndAStopEndsThePlayWithinOne) {
  Tape tape;
  tape.turboSpeed = 6000;
  AddFile(tape, TapeFile{BlankName});
  AddTurboPilot(tape, 100, true);
  AddTurboBytes(tape, std::vector<uint8_t>(200, 0xFF).data(), 200, PieceRole::Data);
  ASSERT_TRUE(Play(tape));
  for (size_t i = 0; i < KeptUnits.size(); ++i) EXPECT_LE(KeptUnits[i].size(), 960u) << i;
  // 800 cycles of 6, then 1600 of 10.
  EXPECT_EQ(KeptSamples().size(), 4800u + 16000u);

  KeptUnits.clear();
  control_.betweenUnits = [this] {
    if (KeptUnits.size() == 3) control_.stopWanted = true;
  };
  EXPECT_FALSE(Play(tape));
  EXPECT_EQ(KeptUnits.size(), 3u);
}

TEST(TurboRate, TheLowestRateKeepsTheCyclesApartAndEveryHigherOneToo) {
  // At 10000 bit/s and 35358 Hz: 8 x 35358 / 110000 = 2.57 and 14 x 35358 /
  // 110000 = 4.50011 round to 3 and 5; at 35357, 4.49998 rounds to 4, one
  // sample from the short cycle.
  EXPECT_EQ(MinimumTurboSampleRate(10000), 35358u);
  EXPECT_FALSE(TurboCyclesApart(10000, 35357));
  EXPECT_FALSE(TurboCyclesApart(10000, 32000));  // short cycles of 2.33, 2 samples
  for (const uint32_t speed : TurboSpeeds) {
    SCOPED_TRACE(speed);
    const uint32_t lowest = MinimumTurboSampleRate(speed);
    EXPECT_FALSE(TurboCyclesApart(speed, lowest - 1));
    for (uint32_t rate = lowest; rate <= 96000; ++rate) {
      ASSERT_TRUE(TurboCyclesApart(speed, rate)) << rate;
    }
  }
}

}  // namespace
