// The decoder is the oracle of the layout tests, so it is checked on signals
// built here by hand, not by the synthesizer.
#include "tests/support/tape_decoder.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;

// A square wave at 40 samples a bit (48000 Hz, 1200 baud), each level change
// a sharp step; as on tape, a bit ends with the first sample of the next.
void Level(Bytes& s, uint8_t value, size_t n) {
  for (size_t i = 0; i < n; ++i) s.push_back(value);
}
void Bit(Bytes& s, int bit) {
  const size_t run = bit ? 10 : 20;
  Level(s, 150, run - 1);
  Level(s, 106, run);
  if (bit) {
    Level(s, 150, run);
    Level(s, 106, run);
  }
  Level(s, 150, 1);
}
void Frame(Bytes& s, uint8_t byte) {
  Bit(s, 0);
  for (int i = 0; i < 8; ++i) Bit(s, byte >> i & 1);
  Bit(s, 1);
  Bit(s, 1);
}

TEST(TapeDecoder, ReadsTonesBytesAndSilences) {
  Bytes s;
  for (int i = 0; i < 30; ++i) Bit(s, 1);
  Frame(s, 0x5A);
  Frame(s, 0x00);
  Level(s, 128, 123);
  Frame(s, 0xFF);
  const std::vector<TapeEvent> expected = {{TapeEvent::Ones, 30, 0},
                                           {TapeEvent::Byte, 1, 0x5A},
                                           {TapeEvent::Byte, 1, 0x00},
                                           {TapeEvent::Silence, 123, 0},
                                           {TapeEvent::Byte, 1, 0xFF}};
  EXPECT_EQ(DescribeTape(DecodeTape(s, 48000, 1200)), DescribeTape(expected));
}

TEST(TapeDecoder, RefusesBrokenSignals) {
  Bytes missingStop;
  Bit(missingStop, 0);
  for (int i = 0; i < 8; ++i) Bit(missingStop, 1);
  Bit(missingStop, 1);
  Bit(missingStop, 0);  // second stop bit is a 0
  Bit(missingStop, 1);
  Bytes held;
  Level(held, 150, 200);  // five bit times at one level
  Bytes threeChanges;
  Level(threeChanges, 150, 13);
  Level(threeChanges, 106, 13);
  Level(threeChanges, 150, 14);
  Level(threeChanges, 106, 30);
  for (const Bytes& s : {missingStop, held, threeChanges}) {
    EXPECT_THROW(DecodeTape(s, 48000, 1200), std::runtime_error);
  }
}

// A signal timed in its own clock: bits of 39.99 samples, as a tape image's
// MSX block gives at 48000 Hz, cut at whole samples; each stretch ends in a
// run of its own level (a pause's first millisecond, 48 samples).
Bytes TimedStretch(const std::string& bits, double bit, size_t finish) {
  Bytes s;
  double at = 0;
  auto level = [&](uint8_t value, double length) {
    const auto from = static_cast<size_t>(at), to = static_cast<size_t>(at + length);
    Level(s, value, to - from);
    at += length;
  };
  for (char b : bits) {
    for (int i = 0, n = b == '1' ? 2 : 1; i < n; ++i) {
      level(150, bit / (2 * n));
      level(106, bit / (2 * n));
    }
  }
  Level(s, 150, finish);
  return s;
}

TEST(TapeDecoder, ReadsBitsOfAnyLengthEndedByTheirFinishingRun) {
  const double bit = 2916.0 * 48000 / 3500000;  // 39.991
  // 2000 bits: at 40 samples a bit they would be 18 samples out at the end.
  std::string ones(1989, '1');
  Bytes s = TimedStretch(ones +
                             "0"
                             "01011010"
                             "11",
                         bit, 48);
  Level(s, 128, 500);
  const std::vector<TapeEvent> expected = {
      {TapeEvent::Ones, 1989, 0}, {TapeEvent::Byte, 1, 0x5A}, {TapeEvent::Silence, 500, 0}};
  EXPECT_EQ(DescribeTape(DecodeTimedTape(s, bit, 48)), DescribeTape(expected));
  // Without its finishing run, or with one of another length, it is refused.
  for (size_t finish : {0u, 30u, 50u}) {
    Bytes other = TimedStretch(ones, bit, finish);
    Level(other, 128, 500);
    EXPECT_THROW(DecodeTimedTape(other, bit, 48), std::runtime_error) << finish;
  }
}

}  // namespace
