// The check tape as played, piece by piece at 48 and 44.1 kHz: the lead's,
// index's and polarity part's cycles worked out by hand from
// tape/check_signal.h (the polarity's high third short, low two thirds
// long, and the other way round under --invert); the BIOS parts sample for
// sample as WriteBit writes the bits at their baud; the turbo parts'
// cycles as TurboCycleSamples gives them, their bits the LFSR's.
#include <gtest/gtest.h>

#include "formats/check_layout.h"
#include "synth/bit_writer.h"
#include "synth/tape_renderer.h"
#include "synth/turbo_units.h"
#include "tape/turbo_format.h"
#include "tests/support/kept_units.h"

namespace {

constexpr uint8_t Low = 118, High = 138;  // at volume 10

// Cycles of a shape at a rate, worked out by hand: the length rate / hz to
// the nearest sample, its high part its share of that, a half rounded up.
struct ShapeCase {
  uint32_t rate;
  uint64_t leadHigh, leadLow;          // 700 Hz
  uint64_t indexHigh, indexLow;        // 1400 Hz
  uint64_t polarityHigh, polarityLow;  // 1200 Hz, a third high
};
// 48000 / 700 = 68.6: 69, halves 34.5 (35 high); 48000 / 1400 = 34.3: 34,
// halves 17; 48000 / 1200 = 40, a third 13.3. 44100 / 700 = 63, halves
// 31.5; 44100 / 1400 = 31.5: 32, halves 16; 44100 / 1200 = 36.75: 37, a
// third 12.3.
const ShapeCase ShapeCases[] = {
    {48000, 35, 34, 17, 17, 13, 27},
    {44100, 32, 31, 16, 16, 12, 25},
};

// The random bits, stepped here on their own: the low bit out, a shift,
// and the taps where it was 1.
std::vector<int> LfsrBits(uint64_t count) {
  std::vector<int> bits;
  uint32_t state = 0xACE1;
  for (uint64_t i = 0; i < count; ++i) {
    const int bit = static_cast<int>(state & 1);
    state >>= 1;
    if (bit) state ^= 0xB400;
    bits.push_back(bit);
  }
  return bits;
}

std::vector<SampleRun> Cycles(uint64_t high, uint64_t low, uint64_t count) {
  std::vector<SampleRun> runs;
  for (uint64_t i = 0; i < count; ++i) {
    runs.push_back({High, high});
    runs.push_back({Low, low});
  }
  return runs;
}

class CheckSignal : public ::testing::Test {
 protected:
  // The whole tape played at the rate; every piece's samples.
  void PlayAt(uint32_t rate, bool inverted = false) {
    settings_.rate = rate;
    settings_.inverted = inverted;
    KeptUnits.clear();
    PlayerControl control;
    ASSERT_TRUE(TapeRenderer(settings_, control).Play(layout_.tape, KeptUnitSink));
    samples_ = KeptSamples();
    count_ = CountTapeSamples(layout_.tape, settings_, false);
    ASSERT_EQ(count_.samples, samples_.size());
  }
  Samples PieceSamples(size_t piece) const {
    return {samples_.begin() + static_cast<long>(count_.starts[piece].sample),
            samples_.begin() + static_cast<long>(count_.starts[piece + 1].sample)};
  }
  std::vector<SampleRun> PieceRuns(size_t piece) const {
    return SplitSampleRuns(PieceSamples(piece));
  }
  // The first piece of part number (from 1): its lead.
  size_t PartStart(uint8_t number) const { return layout_.catalogue[number].firstPiece; }

  const Layout layout_ = LayOutCheck();
  SignalSettings settings_{CheckerBaud, 10, 48000, false, DefaultFilePauseMs};
  Samples samples_;
  TapeCount count_;
};

TEST_F(CheckSignal, LeadsIndexesAndPolarityCyclesAreTheFiguresInWholeSamples) {
  for (const ShapeCase& c : ShapeCases) {
    SCOPED_TRACE(c.rate);
    PlayAt(c.rate);
    for (uint8_t number = 1; number <= CheckPartCount; ++number) {
      SCOPED_TRACE(static_cast<int>(number));
      const size_t lead = PartStart(number);
      // 1.5 s of 700 Hz before the first part, 0.6 s before the others.
      EXPECT_EQ(PieceRuns(lead), Cycles(c.leadHigh, c.leadLow, number == 1 ? 1050 : 420));
      EXPECT_EQ(PieceRuns(lead + 1), Cycles(c.indexHigh, c.indexLow, number));
      EXPECT_EQ(PieceRuns(lead + 2), Cycles(c.leadHigh, c.leadLow, 2));
    }
    // 0.5 s of 1200 Hz.
    EXPECT_EQ(PieceRuns(PartStart(1) + 3), Cycles(c.polarityHigh, c.polarityLow, 600));
    EXPECT_EQ(PieceRuns(layout_.tape.pieces.size() - 1), Cycles(c.leadHigh, c.leadLow, 420));
  }
}

TEST_F(CheckSignal, ThePolarityCyclesAreAThirdHighThenTwoThirdsLowOrTheOtherWayInverted) {
  for (const ShapeCase& c : ShapeCases) {
    SCOPED_TRACE(c.rate);
    // Within a sample of 1:2 at either rate.
    EXPECT_LE(c.polarityLow > 2 * c.polarityHigh ? c.polarityLow - 2 * c.polarityHigh
                                                 : 2 * c.polarityHigh - c.polarityLow,
              1u);
    PlayAt(c.rate, true);
    const std::vector<SampleRun> runs = PieceRuns(PartStart(1) + 3);
    ASSERT_EQ(runs.size(), 1200u);
    // Inverted, the short first third is below the centre line.
    EXPECT_EQ(runs[0], (SampleRun{Low, c.polarityHigh}));
    EXPECT_EQ(runs[1], (SampleRun{High, c.polarityLow}));
    EXPECT_EQ(SplitSampleRuns(Mirrored(PieceSamples(PartStart(1) + 3))),
              Cycles(c.polarityHigh, c.polarityLow, 600));
  }
}

TEST_F(CheckSignal, TheBiosPartsAreTheBitsAsTheProgramWritesThemAtTheirBaud) {
  for (const ShapeCase& c : ShapeCases) {
    PlayAt(c.rate);
    for (const CheckPart part : {CheckPart::Bios1200, CheckPart::Bios2400, CheckPart::Bios3600}) {
      const size_t body = PartStart(static_cast<uint8_t>(part)) + 3;
      const TapePiece& piece = layout_.tape.pieces[body];
      SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << piece.rate << " baud");
      SignalSettings atBaud = settings_;
      atBaud.baud = static_cast<int32_t>(piece.rate);
      // A second of bits.
      const std::vector<int> bits = LfsrBits(piece.rate);
      Samples expected(samples_.size());
      AppendTarget target{expected.data(), 0};
      float carry = count_.starts[body].phaseCarry;
      for (const int bit : bits) WriteBit(target, atBaud, carry, bit);
      expected.resize(target.length);
      EXPECT_EQ(PieceSamples(body), expected);
      // A second of them at the rate, to a sample.
      EXPECT_NEAR(static_cast<double>(expected.size()), c.rate, 1.0);
    }
  }
}

TEST_F(CheckSignal, TheTurboPartsArePilotAndBitsInTurboCyclesOfTheirSpeed) {
  for (const ShapeCase& c : ShapeCases) {
    PlayAt(c.rate);
    for (uint8_t number = static_cast<uint8_t>(CheckPart::Turbo4000); number <= CheckPartCount;
         ++number) {
      const size_t pilot = PartStart(number) + 3;
      const uint32_t speed = layout_.tape.pieces[pilot].rate;
      SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << speed << " bit/s");
      const uint32_t shortCycle = TurboCycleSamples(speed, c.rate, false);
      const uint32_t longCycle = TurboCycleSamples(speed, c.rate, true);
      EXPECT_EQ(PieceRuns(pilot), Cycles(HighHalfSamples(shortCycle), LowHalfSamples(shortCycle),
                                         TurboPilotCycles(100, speed, c.rate)));
      std::vector<SampleRun> expected;
      for (const int bit : LfsrBits(speed)) {
        const uint32_t cycle = bit ? longCycle : shortCycle;
        expected.push_back({High, HighHalfSamples(cycle)});
        expected.push_back({Low, LowHalfSamples(cycle)});
      }
      // Runs of the same level join where a cycle's halves are alike.
      EXPECT_EQ(PieceRuns(pilot + 1), SplitSampleRuns([&] {
                  Samples s;
                  for (const SampleRun& run : expected) s.insert(s.end(), run.length, run.value);
                  return s;
                }()));
    }
  }
}

}  // namespace
