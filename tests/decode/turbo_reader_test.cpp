// The turbo reader over blocks made straight from the format: every speed
// at both rates read back byte for byte through each thing a cable and the
// MSX's input do to the signal, and through all of them at once; a wrong
// bit or a cut never passes for a clean block; nothing from noise or from
// a BIOS-speed signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <span>

#include "decode/turbo_reader.h"
#include "synth/signal_settings.h"
#include "tape/turbo_format.h"
#include "tests/images/reader_images.h"
#include "tests/images/turbo_signal.h"
#include "tests/support/rendered_signal.h"
#include "tests/support/signal_damage.h"

namespace {

constexpr float Level = DefaultVolume / 128.0f;  // the program's own signal's peak
constexpr double DecibelsPerTenfold = 20.0;
constexpr uint32_t Seed = 4711;
constexpr double SpeedTolerance = 0.1;  // cycles rounded to whole samples
constexpr size_t LastBlockBytes = 300;

double Below(double decibels) { return Level * std::pow(10.0, -decibels / DecibelsPerTenfold); }

// What a cable and the MSX's input do: AC coupling, a dull path, a quiet
// output, mains hum and noise.
void CouplingOf(Signal& s, uint32_t rate) { HighPass(s, rate, 600); }
void DullnessOf(Signal& s, uint32_t rate) { LowPass(s, rate, 8000); }
void QuietOf(Signal& s, uint32_t) { Gain(s, -12); }
void HumOf(Signal& s, uint32_t rate) { Hum(s, rate, 50, Below(12)); }
void NoiseOf(Signal& s, uint32_t) { Noise(s, Below(30), Seed); }
void Inverted(Signal& s, uint32_t) {
  for (float& sample : s) sample = -sample;
}
void AllOf(Signal& s, uint32_t rate) {
  CouplingOf(s, rate);
  DullnessOf(s, rate);
  HumOf(s, rate);
  NoiseOf(s, rate);
  QuietOf(s, rate);
}

struct Damage {
  const char* label;
  std::function<void(Signal&, uint32_t)> apply;
  bool inverts;
};

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 0xFF);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(generator));
  return bytes;
}

// A full block and the shorter last one, back to back.
std::vector<TurboTestBlock> TwoBlocks() {
  return {{1, 0, RandomBytes(TurboBlockBytes, Seed)},
          {2, TurboPacked, RandomBytes(LastBlockBytes, Seed + 1)}};
}

std::vector<TurboBlock> ReadTurbo(const Signal& signal, uint32_t rate, size_t chunk) {
  TurboReader reader(rate);
  std::vector<TurboBlock> blocks;
  for (size_t at = 0; at < signal.size(); at += chunk) {
    reader.Feed(std::span<const float>(signal).subspan(at, std::min(chunk, signal.size() - at)));
    for (TurboBlock& block : reader.TakeBlocks()) blocks.push_back(std::move(block));
  }
  reader.Finish();
  for (TurboBlock& block : reader.TakeBlocks()) blocks.push_back(std::move(block));
  return blocks;
}

TEST(TurboReader, ReadsEveryBlockAtEverySpeedThroughWhatTheLineDoes) {
  const Damage damages[] = {
      {"clean", [](Signal&, uint32_t) {}, false},
      {"high-pass 600 Hz", CouplingOf, false},
      {"low-pass 8 kHz", DullnessOf, false},
      {"12 dB quieter", QuietOf, false},
      {"hum 50 Hz", HumOf, false},
      {"noise 30 dB down", NoiseOf, false},
      {"inverted", Inverted, true},
      {"all together", AllOf, false},
      {"all together, inverted",
       [](Signal& s, uint32_t rate) {
         AllOf(s, rate);
         Inverted(s, rate);
       },
       true},
  };
  const std::vector<TurboTestBlock> made = TwoBlocks();
  for (const uint32_t rate : {44100u, 48000u}) {
    for (const uint32_t speed : TurboSpeeds) {
      const Signal clean = TurboSignal(made, speed, rate, Level);
      for (const Damage& damage : damages) {
        SCOPED_TRACE(testing::Message() << speed << " bit/s, " << rate << " Hz, " << damage.label);
        Signal signal = clean;
        damage.apply(signal, rate);
        // Pieces of 20 ms, and of one sample at one setting: the cut falls anywhere.
        const size_t chunk = speed == DefaultTurboSpeed && rate == 44100 ? 1 : rate / 50;
        const std::vector<TurboBlock> blocks = ReadTurbo(signal, rate, chunk);
        EXPECT_EQ(blocks.size(), made.size());
        if (blocks.size() != made.size()) continue;
        for (size_t i = 0; i < blocks.size(); ++i) {
          SCOPED_TRACE(testing::Message() << "block " << i + 1);
          EXPECT_EQ(blocks[i].number, made[i].number);
          EXPECT_EQ(blocks[i].flags, made[i].flags);
          EXPECT_EQ(blocks[i].payload, made[i].payload);
          EXPECT_TRUE(blocks[i].Clean());
          EXPECT_EQ(blocks[i].inverted, damage.inverts);
          EXPECT_NEAR(blocks[i].bitsPerSecond, speed, speed * SpeedTolerance);
          EXPECT_LT(blocks[i].start, blocks[i].end);
          if (i > 0) {
            EXPECT_LE(blocks[i - 1].end, blocks[i].start);
          }
        }
      }
    }
  }
}

// The sample a block's pilot begins at: after the silence, within a cycle.
TEST(TurboReader, ReportsWhereTheBlockBegan) {
  constexpr uint32_t Rate = 48000, SilenceMs = 250;
  const Signal signal = TurboSignal(TwoBlocks(), DefaultTurboSpeed, Rate, Level, SilenceMs);
  const std::vector<TurboBlock> blocks = ReadTurbo(signal, Rate, Rate / 50);
  ASSERT_EQ(blocks.size(), 2u);
  const uint64_t silence = SilenceMs * Rate / 1000;
  const uint64_t cycle = TurboCycleSamples(DefaultTurboSpeed, Rate, false);
  EXPECT_GE(blocks[0].start + cycle, silence);
  EXPECT_LE(blocks[0].start, silence + cycle);
}

// Each flipped bit is one long cycle made short or a short one long: the
// first bit of the payload's first byte, and the last of its last.
TEST(TurboReader, AFlippedPayloadBitFailsTheCheck) {
  constexpr uint32_t Rate = 44100;
  const std::vector<TurboTestBlock> made = TwoBlocks();
  for (const size_t bit : {size_t{0}, size_t{TurboBlockBytes} * 8 - 1}) {
    SCOPED_TRACE(testing::Message() << "bit " << bit);
    // The payload changed after its CRC was made.
    std::vector<uint8_t> onTape = TurboBlockBytesOf(made[0]);
    onTape[TurboHeaderBytes + bit / 8] ^= static_cast<uint8_t>(0x80 >> bit % 8);
    const Signal signal =
        TurboSignalOfBytes({onTape, TurboBlockBytesOf(made[1])}, DefaultTurboSpeed, Rate, Level);
    const std::vector<TurboBlock> blocks = ReadTurbo(signal, Rate, Rate / 50);
    ASSERT_EQ(blocks.size(), 2u);
    const std::vector<uint8_t> flipped(onTape.begin() + TurboHeaderBytes,
                                       onTape.end() - TurboCheckBytes);
    EXPECT_EQ(blocks[0].payload, flipped);
    EXPECT_FALSE(blocks[0].crcGood);
    EXPECT_FALSE(blocks[0].Clean());
    EXPECT_TRUE(blocks[1].Clean());
  }
}

// The recording ends in the middle of the first block's payload, or the
// tape drops out there for 50 ms: the block is kept, never as clean; after
// a dropout the next block still reads.
TEST(TurboReader, ABlockCutInTheMiddleIsNotClean) {
  constexpr uint32_t Rate = 48000;
  constexpr uint64_t DropoutSamples = Rate / 20;
  const std::vector<TurboTestBlock> made = TwoBlocks();
  const Signal whole = TurboSignal(made, DefaultTurboSpeed, Rate, Level);
  // Halfway through the first block's bits, past the first pilot.
  const uint64_t middle =
      Rate * FirstPilotMs / 1000 + uint64_t{TurboBlockBytes} * 8 * Rate / DefaultTurboSpeed / 2;
  {
    SCOPED_TRACE("ended");
    const Signal ended(whole.begin(), whole.begin() + static_cast<long>(middle));
    const std::vector<TurboBlock> blocks = ReadTurbo(ended, Rate, Rate / 50);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_TRUE(blocks[0].cut);
    EXPECT_FALSE(blocks[0].Clean());
    EXPECT_LT(blocks[0].payload.size(), TurboBlockBytes);
  }
  {
    SCOPED_TRACE("dropout");
    Signal dropped = whole;
    Dropout(dropped, middle, DropoutSamples);
    const std::vector<TurboBlock> blocks = ReadTurbo(dropped, Rate, Rate / 50);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_FALSE(blocks[0].Clean());
    EXPECT_EQ(blocks[1].payload, made[1].payload);
    EXPECT_TRUE(blocks[1].Clean());
  }
}

// Noise alone at the level of a signal, and the program's own BIOS-speed
// blocks, up to as fast as it plays them (their tone is in the range of a
// pilot, their start bit as long as a mark): no turbo block.
TEST(TurboReader, FindsNothingWhereNoTurboBlockIs) {
  constexpr uint32_t Rate = 44100;
  constexpr uint32_t NoiseSeconds = 10;
  Signal noise(NoiseSeconds * Rate, 0.0f);
  Noise(noise, Level, Seed);
  EXPECT_TRUE(ReadTurbo(noise, Rate, Rate / 50).empty());
  const Bytes image = ThreeFiles().image;
  for (const int32_t baud : {1200, 2400, BiosTurboBaud}) {
    SCOPED_TRACE(testing::Message() << baud << " baud");
    const Signal bios =
        RenderedImage(image, {baud, DefaultVolume, Rate, false, DefaultFilePauseMs});
    EXPECT_TRUE(ReadTurbo(bios, Rate, Rate / 50).empty());
  }
}

}  // namespace
