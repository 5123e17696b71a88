// The decoder is the oracle of the layout tests, so it is checked on signals
// built here by hand, not by the synthesizer.
#include "tests/tape_decoder.h"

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

}  // namespace
