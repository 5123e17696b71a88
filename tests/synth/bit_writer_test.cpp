#include "synth/bit_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "synth/signal_settings.h"
#include "tests/support/sample_list.h"

namespace {

// A float bit for bit (std::bit_cast, which the WebAssembly build's
// library lacks).
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Room for the largest frame at any accepted setting, and then some.
constexpr size_t AreaSize = 8192;
constexpr uint8_t Untouched = 0xA5;  // marks bytes nothing should write

class BitWriterTest : public testing::Test {
 protected:
  void Use(uint32_t rate, int32_t baud) {
    settings_.rate = rate;
    settings_.baud = baud;
  }

  // Writes one bit into an empty target and returns its samples.
  Samples Bit(int bit) {
    AppendTarget target{area_.data(), 0};
    WriteBit(target, settings_, carry_, bit);
    return Samples(area_.begin(), area_.begin() + target.length);
  }

  // Writes one frame into an empty target and returns its samples.
  Samples Frame(uint8_t byte) {
    AppendTarget target{area_.data(), 0};
    WriteByteFrame(target, settings_, carry_, byte);
    return Samples(area_.begin(), area_.begin() + target.length);
  }

  SignalSettings settings_{DefaultBaudRate, 10, 0, false, DefaultFilePauseMs};
  float carry_ = 0.0f;

 private:
  std::vector<uint8_t> area_ = std::vector<uint8_t>(AreaSize, Untouched);
};

// --- single bits at 48000 Hz, where every segment is whole ---

struct WholeBitCase {
  int32_t baud;
  int bit;
  const char* values;
};

class WholeSegmentBits : public BitWriterTest, public testing::WithParamInterface<WholeBitCase> {};

TEST_P(WholeSegmentBits, MatchSampleForSampleAndKeepNoCarry) {
  const WholeBitCase& c = GetParam();
  Use(48000, c.baud);
  EXPECT_EQ(Bit(c.bit), Expand(c.values));
  EXPECT_EQ(carry_, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    At48000, WholeSegmentBits,
    testing::Values(
        // 1200 baud, 0-bit: one cycle of 20 + 20 samples
        WholeBitCase{1200, 0, "19 × 138, 20 × 118, 1 × 138"},
        // 1200 baud, 1-bit: two cycles of 10 + 10 samples
        WholeBitCase{1200, 1, "9 × 138, 10 × 118, 10 × 138, 10 × 118, 1 × 138"},
        // 2400 baud, 0-bit
        WholeBitCase{2400, 0, "9 × 138, 10 × 118, 1 × 138"},
        // 2400 baud, 1-bit
        WholeBitCase{2400, 1, "4 × 138, 5 × 118, 5 × 138, 5 × 118, 1 × 138"},
        // any bit value other than 0 is a 1-bit
        WholeBitCase{1200, 7, "9 × 138, 10 × 118, 10 × 138, 10 × 118, 1 × 138"}));

// --- runs of bits with a carried fraction ---

struct ExpectedBit {
  int bit;
  size_t count;
  const char* values;          // nullptr: only the count is known
  std::optional<float> carry;  // the carry after the bit, when known
};

struct RunCase {
  const char* name;
  uint32_t rate;
  int32_t baud;
  int8_t volume;
  std::vector<ExpectedBit> bits;
};

class CarriedRuns : public BitWriterTest, public testing::WithParamInterface<RunCase> {};

TEST_P(CarriedRuns, MatchBitForBit) {
  const RunCase& c = GetParam();
  Use(c.rate, c.baud);
  settings_.volume = c.volume;
  for (size_t i = 0; i < c.bits.size(); ++i) {
    const ExpectedBit& expected = c.bits[i];
    SCOPED_TRACE("bit " + std::to_string(i + 1));
    const Samples samples = Bit(expected.bit);
    EXPECT_EQ(samples.size(), expected.count);
    if (expected.values != nullptr) {
      EXPECT_EQ(samples, Expand(expected.values));
    }
    if (expected.carry) {
      EXPECT_EQ(carry_, *expected.carry);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CarriedRuns,
    testing::Values(
        // 44100 Hz, 1200 baud: quarter segments of 9.1875 samples
        RunCase{"FourOneBitsAt44100",
                44100,
                1200,
                10,
                {{1, 36, "8 × 138, 121, 8 × 118, 131, 8 × 138, 129, 8 × 118, 123", 0.75f},
                 {1, 37, "8 × 138, 136, 9 × 118, 136, 8 × 138, 124, 8 × 118, 128", 0.5f},
                 {1, 37, "8 × 138, 131, 8 × 118, 121, 9 × 138, 119, 8 × 118, 133", 0.25f},
                 {1, 37, "8 × 138, 126, 8 × 118, 126, 8 × 138, 134, 9 × 118, 138", 0.0f}}},
        // half segments of 18.375 samples
        RunCase{"ThreeZeroBitsAt44100",
                44100,
                1200,
                10,
                {{0, 36, "17 × 138, 125, 17 × 118, 123", 0.75f},
                 {0, 37, "18 × 138, 120, 17 × 118, 128", 0.5f},
                 {0, 37, "17 × 138, 135, 18 × 118, 133", 0.25f}}},
        // the counts do not depend on the bits' values
        RunCase{"MixedBitsAt44100",
                44100,
                1200,
                10,
                {{1, 36, nullptr, {}},
                 {0, 37, nullptr, {}},
                 {1, 37, nullptr, {}},
                 {0, 37, "17 × 138, 130, 18 × 118, 138", 0.0f}}},
        // the loudest volume
        RunCase{"LoudOneBitAt44100",
                44100,
                1200,
                30,
                {{1, 36, "8 × 158, 109, 8 × 98, 136, 8 × 158, 131, 8 × 98, 113", 0.75f}}},
        // silence in the levels, the same counts and carries
        RunCase{"VolumeZeroAt44100",
                44100,
                1200,
                0,
                {{1, 36, "36 × 128", 0.75f}, {0, 37, "37 × 128", 0.5f}}},
        // 26.666... samples per bit: single precision makes the third bit 26
        RunCase{"OneBitsAt32000",
                32000,
                1200,
                10,
                {{1, 26, nullptr, 0.666666031f},
                 {1, 27, nullptr, 0.333332062f},
                 {1, 26, nullptr, 0.999998093f}}},
        RunCase{"ZeroBitsAt32000",
                32000,
                1200,
                10,
                {{0, 26, nullptr, 0.666666031f},
                 {0, 27, nullptr, 0.333332062f},
                 {0, 26, nullptr, 0.999998093f}}},
        // quarter segments of 1.666... samples; the 1-bit's second segment
        // stores 1.99999988 and is its transition sample alone
        RunCase{"ShortSegmentsAt8000",
                8000,
                1200,
                10,
                {{0, 6, "138, 138, 124, 118, 118, 125", 0.666666508f},
                 {1, 7, "138, 124, 119, 138, 131, 118, 132", 0.333333254f}}}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// --- byte frames ---

// The frame of a byte is its eleven bits: start 0, data least significant
// first, stop 1, 1.
TEST_F(BitWriterTest, FrameOfD3IsItsElevenBitsAt44100) {
  Use(44100, 1200);
  const Samples frame = Frame(0xD3);
  EXPECT_EQ(frame.size(), 404u);
  EXPECT_EQ(carry_, 0.25f);

  carry_ = 0.0f;
  Samples bits;
  for (int bit : {0, 1, 1, 0, 0, 1, 0, 1, 1, 1, 1}) {
    const Samples one = Bit(bit);
    bits.insert(bits.end(), one.begin(), one.end());
  }
  EXPECT_EQ(frame, bits);
}

TEST_F(BitWriterTest, FrameOfD3At48000) {
  Use(48000, 1200);
  const std::string zero = "19 × 138, 20 × 118, 1 × 138, ";
  const std::string one = "9 × 138, 10 × 118, 10 × 138, 10 × 118, 1 × 138, ";
  EXPECT_EQ(Frame(0xD3),
            Expand(zero + one + one + zero + zero + one + zero + one + one + one + one));
  EXPECT_EQ(carry_, 0.0f);
}

// The largest unit at any accepted setting.
TEST_F(BitWriterTest, EveryFrameAt150BaudIs3520Samples) {
  Use(48000, 150);
  for (uint8_t byte : {0x00, 0xFF, 0xD3}) {
    EXPECT_EQ(Frame(byte).size(), 3520u) << "byte " << int(byte);
  }
  EXPECT_EQ(carry_, 0.0f);
}

// --- the append target ---

TEST_F(BitWriterTest, AppendsAfterWhatTheTargetHoldsAndNothingElse) {
  Use(44100, 1200);
  const Samples alone = Bit(1);
  carry_ = 0.0f;

  constexpr uint32_t Held = 5;
  Samples area(100, Untouched);
  AppendTarget target{area.data(), Held};
  WriteBit(target, settings_, carry_, 1);

  ASSERT_EQ(target.length, Held + alone.size());
  EXPECT_EQ(Samples(area.begin(), area.begin() + Held), Samples(Held, Untouched));
  EXPECT_EQ(Samples(area.begin() + Held, area.begin() + target.length), alone);
  EXPECT_EQ(Samples(area.begin() + target.length, area.end()),
            Samples(area.size() - target.length, Untouched));
}

TEST_F(BitWriterTest, FramesFollowEachOtherInOneTarget) {
  Use(44100, 1200);
  Samples area(AreaSize, Untouched);
  AppendTarget target{area.data(), 0};
  WriteByteFrame(target, settings_, carry_, 0xD3);
  WriteByteFrame(target, settings_, carry_, 0x00);
  // 22 bits of 36.75 samples on average: 808 with 0.5 carried
  EXPECT_EQ(target.length, 808u);
  EXPECT_EQ(carry_, 0.5f);
  EXPECT_EQ(Samples(area.begin() + target.length, area.end()),
            Samples(area.size() - target.length, Untouched));
}

// --- the carry over a long run ---

// 1200 bits at 1200 baud are one second: exactly rate samples.
TEST_F(BitWriterTest, OneSecondOfBitsAt44100IsExactly44100Samples) {
  Use(44100, 1200);
  Samples area(AreaSize, Untouched);
  uint64_t total = 0;
  for (int i = 0; i < 1200; ++i) {
    AppendTarget target{area.data(), 0};
    WriteBit(target, settings_, carry_, i % 3 == 0);
    total += target.length;
  }
  EXPECT_EQ(total, 44100u);
  EXPECT_EQ(carry_, 0.0f);
}

// Segments shorter than one sample (quarter segments of 0.8333 samples) still
// yield their transition sample each, and the carry runs below zero: four
// segments each spend 1 - 0.8333 more than they bring.
TEST_F(BitWriterTest, SegmentsBelowOneSampleYieldOneSampleEach) {
  Use(32000, 9600);
  EXPECT_EQ(Bit(1).size(), 4u);
  EXPECT_NEAR(carry_, -2.0 / 3.0, 1e-6);
  EXPECT_EQ(Bit(0).size(), 2u);
}

// --- every setting against the algorithm taken one sample at a time ---

// The segment algorithm word for word: double precision, every store of the
// carry rounded to single precision, one sample per loop step.
struct StepByStep {
  float carry;
  Samples samples;

  void Segment(uint8_t level, uint8_t high, uint8_t low, bool isHigh, double length) {
    carry = static_cast<float>(static_cast<double>(carry) + length);
    while (carry >= 2.0f) {
      samples.push_back(level);
      carry = static_cast<float>(static_cast<double>(carry) - 1.0);
    }
    carry = static_cast<float>(static_cast<double>(carry) - 1.0);
    const int span = high - low;
    const int t = static_cast<int>(span * static_cast<double>(carry));
    samples.push_back(static_cast<uint8_t>(isHigh ? low + t : high - t));
  }

  void Bit(const SignalSettings& settings, int bit) {
    const auto high = static_cast<uint8_t>(128 + settings.volume);
    const auto low = static_cast<uint8_t>(128 - settings.volume);
    const double perBit = static_cast<double>(settings.rate) / static_cast<double>(settings.baud);
    const int segments = bit == 0 ? 2 : 4;
    const double length = perBit * (bit == 0 ? 0.5 : 0.25);
    for (int i = 0; i < segments; ++i) {
      const bool isHigh = i % 2 == 0;
      Segment(isHigh ? high : low, high, low, isHigh, length);
    }
  }
};

struct SweepCase {
  uint32_t rate;
  int32_t baud;
  float startCarry;
};

class EverySetting : public BitWriterTest, public testing::WithParamInterface<SweepCase> {};

// Frames of many byte values, with tone bits between them, sample for sample
// and carry for carry; counting each unit gives its length and carry.
TEST_P(EverySetting, MatchesTheAlgorithmStepByStep) {
  const SweepCase& c = GetParam();
  Use(c.rate, c.baud);
  carry_ = c.startCarry;
  StepByStep reference{c.startCarry, {}};
  Samples area(AreaSize, Untouched);
  uint8_t byte = 0xD3;
  for (int unit = 0; unit < 40; ++unit) {
    settings_.volume = static_cast<int8_t>(unit % 4 == 3 ? 30 : 10);
    AppendTarget target{area.data(), 0};
    reference.samples.clear();
    float counted = carry_;
    uint64_t count = 0;
    if (unit % 5 == 4) {
      count = CountOneBits(settings_, counted, 1);
      WriteBit(target, settings_, carry_, 1);
      reference.Bit(settings_, 1);
    } else {
      count = CountByteFrames(settings_, counted, &byte, 1);
      WriteByteFrame(target, settings_, carry_, byte);
      reference.Bit(settings_, 0);
      for (int i = 0; i < 8; ++i) reference.Bit(settings_, (byte >> i) & 1);
      reference.Bit(settings_, 1);
      reference.Bit(settings_, 1);
      byte = static_cast<uint8_t>(byte * 37 + 11);
    }
    SCOPED_TRACE("unit " + std::to_string(unit));
    ASSERT_EQ(Samples(area.begin(), area.begin() + target.length), reference.samples);
    ASSERT_EQ(carry_, reference.carry);
    ASSERT_EQ(count, reference.samples.size());
    ASSERT_EQ(Bits(counted), Bits(reference.carry));
  }
}

std::vector<SweepCase> Sweep() {
  std::vector<SweepCase> cases;
  for (uint32_t rate : {48000u, 44100u, 32000u, 16000u, 8000u}) {
    for (int32_t baud : {150, 1200, 1234, 2400, 3000, 4800, 9600}) {
      // from the start of a run, and from carries that a run at these
      // settings never reaches from 0
      for (float carry : {0.0f, 0.1f, 0.999f}) cases.push_back({rate, baud, carry});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(RatesAndBauds, EverySetting, testing::ValuesIn(Sweep()),
                         [](const testing::TestParamInfo<SweepCase>& info) {
                           return std::to_string(info.param.rate) + "Hz_" +
                                  std::to_string(info.param.baud) + "baud_carry" +
                                  std::to_string(static_cast<int>(info.param.startCarry * 1000));
                         });

}  // namespace
