// Short damage at every phase of a byte, one at a time: a dropout of 1 to
// 100 samples, to the centre line or held at either rail, and a one-sample
// click to full scale, at 1200 and 2400 baud, 44100 and 48000 Hz. A block
// may come out doubtful; it must never come out clean with other bytes than
// its own. Each row prints what it found (bench/README.md, "Damage sweep").
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <tuple>

#include "synth/signal_settings.h"
#include "tests/images/reader_images.h"
#include "tests/support/rendered_signal.h"
#include "tests/support/signal_damage.h"

namespace {

constexpr int8_t Volume = DefaultVolume;
constexpr float Rail = Volume / 128.0f;  // the rendered signal's levels
constexpr float FullScale = 1.0f;

struct Damage {
  const char* name;
  float level;     // what the damaged samples hold
  bool clickOnly;  // one sample long, not every length
};
const Damage Damages[] = {
    {"CentreDropout", 0.0f, false},      {"TopRailDropout", Rail, false},
    {"BottomRailDropout", -Rail, false}, {"ClickUp", FullScale, true},
    {"ClickDown", -FullScale, true},
};

// From one sample to several bits: denser where half cycles lie.
constexpr uint64_t Lengths[] = {1,  2,  3,  4,  5,  6,  8,  10, 12, 15,
                                18, 20, 25, 30, 40, 50, 60, 75, 90, 100};
// Each length starts at every PhaseStep-th sample of the frames hit, the
// next length one sample later: over the lengths every phase is hit.
constexpr uint64_t PhaseStep = 7;

// The frames hit are those of 0Ah and F5h: every bit of the frame is a 0
// in one and a 1 in the other.
const Bytes Data = {0x55, 0xAA, 0x0A, 0xF5, 0x55, 0xAA};
constexpr size_t FirstHit = 2;
constexpr size_t BytesHit = 2;
constexpr double FrameBits = 11;

// Enough of the block's tone before it to lock on: 1000 cycles of 2400 Hz
// last 0.42 s.
constexpr double ToneLeadSeconds = 0.6;
constexpr size_t ChunkPart = 50;  // fed in pieces of 20 ms

struct Setting {
  int32_t baud;
  uint32_t rate;
};

struct Tally {
  size_t right = 0, flagged = 0, wrong = 0;
  std::string firstWrong;
};

class DamageSweep : public testing::TestWithParam<std::tuple<Setting, size_t>> {};

TEST_P(DamageSweep, NeverReadsAWrongBlockClean) {
  // Named apart, not bound: the lambdas below capture them, which clang 14
  // (the WebAssembly build's) refuses for a structured binding.
  const Setting setting = std::get<0>(GetParam());
  const size_t damageIndex = std::get<1>(GetParam());
  const Damage& damage = Damages[damageIndex];
  const TestImage made = ImageOf(
      {{0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 's', 'w', 'e', 'e', 'p', ' '},
       Data});
  const Signal whole =
      RenderedImage(made.image, {setting.baud, Volume, setting.rate, false, DefaultFilePauseMs});
  const size_t chunk = setting.rate / ChunkPart;
  const std::vector<ReadBlock> clean = ReadSignal(whole, setting.rate, chunk);
  ASSERT_EQ(clean.size(), 2u);
  ASSERT_EQ(clean[1].bytes, Data);
  // The data block's tone and all after it.
  const auto from = static_cast<uint64_t>(clean[1].dataStart - ToneLeadSeconds * setting.rate);
  const Signal block(whole.begin() + static_cast<long>(from), whole.end());
  const double frame = FrameBits * setting.rate / setting.baud;
  const double hitStart = static_cast<double>(clean[1].dataStart - from) + FirstHit * frame;
  const auto span = static_cast<uint64_t>(std::lround(BytesHit * frame));

  Tally tally;
  auto tryAt = [&](uint64_t phase, uint64_t length) {
    Signal damaged = block;
    Dropout(damaged, static_cast<uint64_t>(std::lround(hitStart)) + phase, length, damage.level);
    const std::vector<ReadBlock> blocks = ReadSignal(damaged, setting.rate, chunk);
    bool doubt = false, wrong = blocks.empty();
    for (const ReadBlock& read : blocks) {
      doubt = doubt || read.Doubtful();
      wrong = wrong || (!read.Doubtful() && read.bytes != Data);
    }
    wrong = wrong || (!doubt && blocks.size() != 1);
    if (wrong) {
      if (tally.wrong++ == 0) {
        tally.firstWrong = std::to_string(length) + " samples at phase " + std::to_string(phase);
      }
    } else {
      ++(doubt ? tally.flagged : tally.right);
    }
  };
  if (damage.clickOnly) {
    for (uint64_t phase = 0; phase < span; ++phase) tryAt(phase, 1);
  } else {
    for (size_t i = 0; i < std::size(Lengths); ++i) {
      for (uint64_t phase = i % PhaseStep; phase < span; phase += PhaseStep)
        tryAt(phase, Lengths[i]);
    }
  }
  std::printf("%-18s %4d baud %5u Hz: %4zu clean and right, %4zu flagged, %zu clean and wrong\n",
              damage.name, setting.baud, setting.rate, tally.right, tally.flagged, tally.wrong);
  EXPECT_EQ(tally.wrong, 0u) << "first: " << tally.firstWrong;
}

std::string SweepName(const testing::TestParamInfo<DamageSweep::ParamType>& info) {
  const auto [setting, damageIndex] = info.param;
  return std::string(Damages[damageIndex].name) + "_" + std::to_string(setting.baud) + "baud_" +
         std::to_string(setting.rate) + "Hz";
}

INSTANTIATE_TEST_SUITE_P(
    EveryPhase, DamageSweep,
    testing::Combine(testing::Values(Setting{1200, 44100}, Setting{1200, 48000},
                                     Setting{2400, 44100}, Setting{2400, 48000}),
                     testing::Range<size_t>(0, std::size(Damages))),
    SweepName);

}  // namespace
