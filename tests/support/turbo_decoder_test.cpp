// The tests' own turbo decoder over blocks made straight from the format:
// every speed, both polarities, behind a BIOS-speed signal; a wrong CRC
// said so; cycles of no speed refused.
#include "tests/support/turbo_decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "synth/signal_settings.h"
#include "tape/turbo_format.h"
#include "tests/images/reader_images.h"
#include "tests/images/turbo_signal.h"
#include "tests/support/rendered_signal.h"

namespace {

constexpr uint32_t Rate = 44100;
constexpr float Level = DefaultVolume / 128.0f;
constexpr float FullScale = 128.0f;

std::vector<uint8_t> EightBit(const std::vector<float>& signal, bool inverted) {
  std::vector<uint8_t> raw;
  raw.reserve(signal.size());
  for (const float s : signal) {
    raw.push_back(static_cast<uint8_t>(std::lround(FullScale + (inverted ? -s : s) * FullScale)));
  }
  return raw;
}

const std::vector<TurboTestBlock> Blocks = {{1, TurboPacked, {0x00, 0xFF, 0x5A, 0x81}},
                                            {2, 0, std::vector<uint8_t>(300, 0xC3)}};

TEST(TurboDecoder, ReadsTheBlocksAtEverySpeedEitherWayRound) {
  for (const uint32_t speed : TurboSpeeds) {
    for (const bool inverted : {false, true}) {
      SCOPED_TRACE(testing::Message() << speed << " bit/s" << (inverted ? ", inverted" : ""));
      std::vector<float> signal =
          RenderedImage(ThreeFiles().image, {BiosTurboBaud, DefaultVolume, Rate, false, 500});
      const std::vector<float> turbo = TurboSignal(Blocks, speed, Rate, Level);
      signal.insert(signal.end(), turbo.begin(), turbo.end());
      const std::vector<DecodedTurboBlock> read = DecodeTurbo(EightBit(signal, inverted), Rate);
      ASSERT_EQ(read.size(), Blocks.size());
      for (size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].number, Blocks[i].number);
        EXPECT_EQ(read[i].flags, Blocks[i].flags);
        EXPECT_EQ(read[i].payload, Blocks[i].payload);
        EXPECT_TRUE(read[i].crcGood);
      }
    }
  }
}

TEST(TurboDecoder, SaysABadCheckAndRefusesCyclesOfNoSpeed) {
  std::vector<uint8_t> onTape = TurboBlockBytesOf(Blocks[0]);
  onTape.back() ^= 0x01;
  const auto read =
      DecodeTurbo(EightBit(TurboSignalOfBytes({onTape}, 6000, Rate, Level), false), Rate);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_FALSE(read[0].crcGood);
  EXPECT_EQ(DescribeTurbo(read), "block 1 flags 01 length 4 crc bad 00FF5A81\n");
  // Made for 48 kHz, read as if of 44.1 kHz: 6000 bit/s's cycles there are
  // 6 and 10 samples; at 44.1 kHz 6 are the short cycle of 5000 bit/s, whose
  // long one is 11.
  EXPECT_THROW(DecodeTurbo(EightBit(TurboSignal(Blocks, 6000, 48000, Level), false), Rate),
               std::runtime_error);
}

}  // namespace
