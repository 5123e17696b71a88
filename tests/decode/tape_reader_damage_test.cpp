// The reader over the program's own signal as a cassette, a recorder and a
// sound card leave it: each row says whether every block must still read
// clean, or may be read with doubt. In every row a block whose bytes are
// not the image's must be flagged doubtful: the reader is never silently
// wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "synth/signal_settings.h"
#include "tests/images/reader_images.h"
#include "tests/support/rendered_signal.h"
#include "tests/support/signal_damage.h"

namespace {

constexpr uint32_t Rate = 48000;
constexpr size_t LiveChunk = Rate / 50;
constexpr int8_t Volume = DefaultVolume;
constexpr double Peak = Volume / 128.0;  // the rendered signal's peak and RMS: a square wave
constexpr double DecibelsPerTenfold = 20.0;
constexpr uint32_t Seed = 20240607;

double Below(double decibels) { return Peak * std::pow(10.0, -decibels / DecibelsPerTenfold); }

enum class Must { ReadClean, FlagAnyDoubt };

struct Row {
  const char* label;
  int32_t baud;
  Must must;
  std::function<Signal(Signal)> damage;
};

// Each read block is either one of the image's blocks, in order, or
// doubtful; the number of blocks read and of those clean and right.
struct Outcome {
  size_t read = 0, right = 0, doubtful = 0;
  bool silentlyWrong = false;
  int worstQuality = 100;
};

Outcome Judge(const std::vector<ReadBlock>& blocks, const std::vector<Bytes>& expected) {
  Outcome outcome;
  size_t next = 0;
  for (const ReadBlock& block : blocks) {
    ++outcome.read;
    outcome.worstQuality = std::min<int>(outcome.worstQuality, block.quality);
    if (block.Doubtful()) ++outcome.doubtful;
    auto match = std::find(expected.begin() + static_cast<long>(next), expected.end(), block.bytes);
    if (match != expected.end()) {
      next = static_cast<size_t>(match - expected.begin()) + 1;
      if (!block.Doubtful()) ++outcome.right;
    } else if (!block.Doubtful()) {
      outcome.silentlyWrong = true;
    }
  }
  return outcome;
}

TEST(TapeReaderDamage, ReadsCleanOrFlagsTheDoubt) {
  const TestImage made = ThreeFiles();
  const Row rows[] = {
      // AC coupling of a sound card's input, at three corners.
      {"high-pass 100 Hz", 1200, Must::ReadClean,
       [](Signal s) {
         HighPass(s, Rate, 100);
         return s;
       }},
      {"high-pass 300 Hz", 1200, Must::ReadClean,
       [](Signal s) {
         HighPass(s, Rate, 300);
         return s;
       }},
      {"high-pass 300 Hz at 600 baud", 600, Must::ReadClean,
       [](Signal s) {
         HighPass(s, Rate, 300);
         return s;
       }},
      // A dull head or a cheap recorder; at 4800 baud the 9600 Hz tone is
      // all but gone.
      {"low-pass 3 kHz", 1200, Must::ReadClean,
       [](Signal s) {
         LowPass(s, Rate, 3000);
         return s;
       }},
      {"low-pass 3 kHz at 2400 baud", 2400, Must::ReadClean,
       [](Signal s) {
         LowPass(s, Rate, 3000);
         return s;
       }},
      {"low-pass 3 kHz at 4800 baud", 4800, Must::FlagAnyDoubt,
       [](Signal s) {
         LowPass(s, Rate, 3000);
         return s;
       }},
      // A microphone-level recording, and one at the bottom of the range.
      {"20 dB quieter", 1200, Must::ReadClean,
       [](Signal s) {
         Gain(s, -20);
         return s;
       }},
      {"40 dB quieter", 1200, Must::ReadClean,
       [](Signal s) {
         Gain(s, -40);
         return s;
       }},
      // Mains hum under the signal: 50 Hz at a quarter, half and all of its level.
      {"hum 50 Hz at -12 dB", 1200, Must::ReadClean,
       [](Signal s) {
         Hum(s, Rate, 50, Below(12));
         return s;
       }},
      {"hum 50 Hz at -6 dB", 1200, Must::ReadClean,
       [](Signal s) {
         Hum(s, Rate, 50, Below(6));
         return s;
       }},
      {"hum 50 Hz at the signal's level", 1200, Must::ReadClean,
       [](Signal s) {
         Hum(s, Rate, 50, Peak);
         return s;
       }},
      // White noise at falling signal-to-noise ratios; in the pauses too.
      {"noise at 30 dB SNR", 1200, Must::ReadClean,
       [](Signal s) {
         Noise(s, Below(30), Seed);
         return s;
       }},
      {"noise at 20 dB SNR", 1200, Must::ReadClean,
       [](Signal s) {
         Noise(s, Below(20), Seed);
         return s;
       }},
      {"noise at 12 dB SNR", 1200, Must::ReadClean,
       [](Signal s) {
         Noise(s, Below(12), Seed);
         return s;
       }},
      {"noise at 6 dB SNR", 1200, Must::FlagAnyDoubt,
       [](Signal s) {
         Noise(s, Below(6), Seed);
         return s;
       }},
      {"noise at 0 dB SNR", 1200, Must::FlagAnyDoubt,
       [](Signal s) {
         Noise(s, Below(0), Seed);
         return s;
       }},
      // A tape that runs off its speed, at the slowest and the fastest rates.
      {"speed +5 %", 1200, Must::ReadClean, [](Signal s) { return Speed(s, 1.05); }},
      {"speed -5 %", 1200, Must::ReadClean, [](Signal s) { return Speed(s, 0.95); }},
      {"speed +5 % at 4800 baud", 4800, Must::ReadClean, [](Signal s) { return Speed(s, 1.05); }},
      {"speed -5 % at 600 baud", 600, Must::ReadClean, [](Signal s) { return Speed(s, 0.95); }},
      // Further off than a working deck runs.
      {"speed +10 %", 1200, Must::FlagAnyDoubt, [](Signal s) { return Speed(s, 1.10); }},
      {"speed -10 % at 4800 baud", 4800, Must::FlagAnyDoubt,
       [](Signal s) { return Speed(s, 0.90); }},
      // Wow: the speed wavering by 1 % once a second.
      {"wow 1 % at 1 Hz", 1200, Must::ReadClean, [](Signal s) { return Wow(s, Rate, 0.01, 1); }},
      {"wow 1 % at 1 Hz at 2400 baud", 2400, Must::ReadClean,
       [](Signal s) { return Wow(s, Rate, 0.01, 1); }},
      // Flutter: 3 % at 10 Hz, beyond what the window allows for.
      {"flutter 3 % at 10 Hz at 4800 baud", 4800, Must::FlagAnyDoubt,
       [](Signal s) { return Wow(s, Rate, 0.03, 10); }},
      // Clicks at the signal's own peak, twice a second, pauses and blocks alike.
      {"clicks every 0.5 s", 1200, Must::FlagAnyDoubt,
       [](Signal s) {
         Clicks(s, Rate / 2, Peak);
         return s;
       }},
      // The other polarity, through a coupling and a little noise.
      {"inverted, high-pass 300 Hz, noise at 20 dB", 1200, Must::ReadClean,
       [](Signal s) {
         for (float& x : s) x = -x;
         HighPass(s, Rate, 300);
         Noise(s, Below(20), Seed);
         return s;
       }},
      // A recording level far too high: everything beyond 30 % of the peak cut.
      {"clipped at 30 %", 1200, Must::ReadClean,
       [](Signal s) {
         Clip(s, 0.3 * Peak);
         return s;
       }},
      // A cassette deck into a sound card: coupling, a dull head, a low level.
      {"high-pass 200 Hz, low-pass 3 kHz, 20 dB quieter, noise at 20 dB", 1200, Must::ReadClean,
       [](Signal s) {
         HighPass(s, Rate, 200);
         LowPass(s, Rate, 3000);
         Noise(s, Below(20), Seed);
         Gain(s, -20);
         return s;
       }},
      // A worn deck: slow, wavering, humming.
      {"speed -5 %, wow 1 %, hum at -12 dB", 1200, Must::ReadClean,
       [](Signal s) {
         Signal slow = Wow(Speed(s, 0.95), Rate, 0.01, 1);
         Hum(slow, Rate, 50, Below(12));
         return slow;
       }},
      // Clipped, then coupled and noisy.
      {"clipped at 30 %, high-pass 300 Hz, noise at 20 dB", 1200, Must::ReadClean,
       [](Signal s) {
         Clip(s, 0.3 * Peak);
         HighPass(s, Rate, 300);
         Noise(s, 0.3 * Below(20), Seed);
         return s;
       }},
      // All of it at once, and the noise too strong.
      {"everything, noise at 10 dB", 1200, Must::FlagAnyDoubt,
       [](Signal s) {
         Signal worn = Wow(Speed(s, 1.05), Rate, 0.01, 1);
         HighPass(worn, Rate, 300);
         LowPass(worn, Rate, 3000);
         Hum(worn, Rate, 50, Below(12));
         Noise(worn, Below(10), Seed);
         Gain(worn, -20);
         return worn;
       }},
  };
  for (const Row& row : rows) {
    const Signal signal =
        row.damage(RenderedImage(made.image, {row.baud, Volume, Rate, false, DefaultFilePauseMs}));
    const Outcome outcome = Judge(ReadSignal(signal, Rate, LiveChunk), made.blocks);
    std::printf("%-66s %zu read, %zu right, %zu doubtful, worst quality %d\n", row.label,
                outcome.read, outcome.right, outcome.doubtful, outcome.worstQuality);
    EXPECT_FALSE(outcome.silentlyWrong) << row.label;
    if (row.must == Must::ReadClean) {
      EXPECT_EQ(outcome.read, made.blocks.size()) << row.label;
      EXPECT_EQ(outcome.right, made.blocks.size()) << row.label;
    }
  }
}

}  // namespace

namespace {

// A dropout of the tape inside a data block, wherever it falls in a byte's
// frame: the block is never read clean with bytes other than its own.
TEST(TapeReaderDamage, FlagsAGapInABlockWhereverItFalls) {
  const TestImage made = ThreeFiles();
  const Signal signal = RenderedImage(made.image, {1200, Volume, Rate, false, DefaultFilePauseMs});
  const std::vector<ReadBlock> whole = ReadSignal(signal, Rate, LiveChunk);
  ASSERT_EQ(whole.size(), made.blocks.size());
  const ReadBlock& binary = whole[3];
  constexpr uint64_t BitSamples = Rate / 1200;
  constexpr uint64_t FrameBits = 11;
  constexpr uint64_t GapSamples = Rate / 200;  // 5 ms
  for (uint64_t offset = 0; offset < FrameBits * BitSamples; offset += BitSamples / 2) {
    SCOPED_TRACE(testing::Message() << "gap " << offset << " samples into a frame");
    Signal gapped = signal;
    Dropout(gapped, binary.dataStart + 100 * FrameBits * BitSamples + offset, GapSamples);
    const std::vector<ReadBlock> blocks = ReadSignal(gapped, Rate, LiveChunk);
    const Outcome outcome = Judge(blocks, made.blocks);
    EXPECT_FALSE(outcome.silentlyWrong);
    EXPECT_EQ(outcome.right, made.blocks.size() - 1);
    EXPECT_EQ(outcome.doubtful, 1u);
  }
}

}  // namespace
