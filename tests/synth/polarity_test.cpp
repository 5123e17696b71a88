// --invert: every sample of the inverted waveform is 256 minus the normal one,
// the mirror image about the centre line 128, which itself stays 128.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tsx/tsx_image.h"
#include "main/entry.h"
#include "synth/bit_writer.h"
#include "synth/kept_frames.h"
#include "synth/pulse_clock.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "tests/fakes/fake_buffer_device.h"
#include "tests/support/kept_units.h"
#include "tests/fakes/recording_port.h"
#include "tests/support/sample_list.h"
#include "tests/images/tsx_builder.h"

namespace {

constexpr uint8_t CentreLine = 128;
constexpr int MirrorSum = 256;  // s and its mirror image add up to twice the centre line

constexpr size_t AreaSize = 8192;  // the largest frame is 3520 samples

class Polarity : public ::testing::Test {
 protected:
  // What append(target, settings, carry) writes from carry on, at one
  // polarity; the carry it leaves.
  template <typename Append>
  Samples Written(bool inverted, float carry, Append append, float& carryAfter) {
    SignalSettings settings = settings_;
    settings.inverted = inverted;
    Samples area(AreaSize);
    AppendTarget target{area.data(), 0};
    append(target, settings, carry);
    carryAfter = carry;
    area.resize(target.length);
    return area;
  }

  void Use(uint32_t rate, int32_t baud, int8_t volume) {
    settings_.rate = rate;
    settings_.baud = baud;
    settings_.volume = volume;
  }

  SignalSettings settings_;
};

// A writer of one bit as Written calls it.
auto BitOf(int bit) {
  return [bit](AppendTarget& t, const SignalSettings& settings, float& carry) {
    WriteBit(t, settings, carry, bit);
  };
}

// The first one-bit of the 44100 Hz table in bit_writer_test (quarter segments
// of 9.1875 samples), mirrored by hand: the transition samples 121, 131, 129,
// 123 become 135, 125, 127, 133.
TEST_F(Polarity, MirrorsTheTransitionSamplesOfAOneBit) {
  Use(44100, 1200, 10);
  float carry = 0;
  const Samples bit = Written(true, 0.0f, BitOf(1), carry);
  EXPECT_EQ(bit, Expand("8 × 118, 135, 8 × 138, 125, 8 × 118, 127, 8 × 138, 133"));
  EXPECT_EQ(carry, 0.75f);
}

// 48000 Hz, 1200 baud: a 0-bit is 20 samples below the line, 20 above.
TEST_F(Polarity, StartsEachCycleBelowTheCentreLine) {
  Use(48000, 1200, 30);
  float carry = 0;
  const Samples bit = Written(true, 0.0f, BitOf(0), carry);
  EXPECT_EQ(bit, Expand("19 × 98, 20 × 158, 1 × 98"));
}

struct Setting {
  uint32_t rate;
  int32_t baud;
  int8_t volume;
  float carry;  // where the unit starts
};

std::vector<Setting> Settings() {
  std::vector<Setting> settings;
  for (uint32_t rate : {48000u, 44100u, 32000u, 16000u, 8000u}) {
    for (int32_t baud : {150, 1200, 1234, 2400, 4800, 9600}) {
      for (int8_t volume : {int8_t{0}, int8_t{10}, int8_t{30}}) {
        for (float carry : {0.0f, 0.3f, 0.999f}) settings.push_back({rate, baud, volume, carry});
      }
    }
  }
  return settings;
}

// A byte's frame and a tone unit (ten 1-bits), on the exact fixed-point path
// and the stepwise one: the same length and carry, every sample mirrored.
TEST_F(Polarity, MirrorsEveryFrameAndToneSample) {
  for (const Setting& s : Settings()) {
    Use(s.rate, s.baud, s.volume);
    const std::string label = std::to_string(s.rate) + " Hz " + std::to_string(s.baud) +
                              " baud volume " + std::to_string(s.volume) + " carry " +
                              std::to_string(s.carry);
    for (int byte : {0x00, 0xD3, 0xFF}) {
      auto frame = [byte](AppendTarget& t, const SignalSettings& settings, float& carry) {
        WriteByteFrame(t, settings, carry, static_cast<uint8_t>(byte));
      };
      float normalCarry = 0, invertedCarry = 0;
      const Samples normal = Written(false, s.carry, frame, normalCarry);
      const Samples inverted = Written(true, s.carry, frame, invertedCarry);
      ASSERT_FALSE(normal.empty()) << label;
      EXPECT_EQ(inverted, Mirrored(normal)) << label << " byte " << byte;
      EXPECT_EQ(invertedCarry, normalCarry) << label;
    }
    auto tone = [](AppendTarget& t, const SignalSettings& settings, float& carry) {
      for (int bit = 0; bit < 10; ++bit) WriteBit(t, settings, carry, 1);
    };
    float normalCarry = 0, invertedCarry = 0;
    const Samples normal = Written(false, s.carry, tone, normalCarry);
    EXPECT_EQ(Written(true, s.carry, tone, invertedCarry), Mirrored(normal)) << label << " tone";
    EXPECT_EQ(invertedCarry, normalCarry) << label;
  }
}

// Kept frames follow the polarity of their settings: the copy of a kept
// frame is mirrored as the frame made first is.
TEST_F(Polarity, KeptFramesFollowThePolarity) {
  Use(48000, 1200, 10);
  auto kept = [](AppendTarget& t, const SignalSettings& settings, float& carry) {
    KeptFrames frames(settings);
    frames.Append(t, carry, 0xD3);
    frames.Append(t, carry, 0xD3);  // the second a copy where the first was kept
  };
  float carry = 0;
  const Samples normal = Written(false, 0.0f, kept, carry);
  const Samples inverted = Written(true, 0.0f, kept, carry);
  const size_t frame = normal.size() / 2;
  EXPECT_EQ(Samples(normal.begin(), normal.begin() + frame),
            Samples(normal.begin() + frame, normal.end()));
  EXPECT_EQ(inverted, Mirrored(normal));
}

// A TSX image with every kind of pulse-timed signal: a tone, a pause (its
// edge, then the centre line), pulses of a sequence, the level set, MSX data
// and a direct recording. At 44100 Hz pulses and samples do not line up.
TsxBuilder EveryPulseKind() {
  TsxBuilder image;
  image.PureTone(729, 40)
      .Pause(3)
      .SignalLevel(1)
      .PulseSequence({100, 300, 1458})
      .MsxBlock(2, 16, {0x00, 0x5A, 0xFF})
      .DirectRecording(79, 1, 5, {0xCA, 0x38});
  return image;
}

// Every sample of a TSX play mirrored, as for the other inputs: the tone
// starts above the line instead of below, the pauses stay on it.
TEST_F(Polarity, MirrorsEveryPulseSampleOfATsxImage) {
  for (uint32_t rate : {48000u, 44100u, 8000u}) {
    SCOPED_TRACE(rate);
    Use(rate, DefaultBaudRate, 20);
    const Layout layout = LayOutTsxImage(EveryPulseKind().bytes(), {});
    ASSERT_TRUE(ReadToTheEnd(layout.messages));
    const Tape& tape = layout.tape;
    Samples played[2];
    for (bool inverted : {false, true}) {
      SignalSettings settings = settings_;
      settings.inverted = inverted;
      PlayerControl control;
      KeptUnits.clear();
      ASSERT_TRUE(TapeRenderer(settings, control).Play(tape, KeptUnitSink));
      played[inverted] = KeptSamples();
    }
    const Samples& normal = played[0];
    ASSERT_FALSE(normal.empty());
    EXPECT_EQ(normal.front(), CentreLine - 20);  // the image starts Low
    EXPECT_EQ(played[1].front(), CentreLine + 20);
    EXPECT_EQ(played[1], Mirrored(normal));
    // 2 ms of the pause on the line at least, in both.
    EXPECT_GE(std::count(played[1].begin(), played[1].end(), CentreLine), 2 * rate / 1000);
  }
}

// ---- a whole recording, through the program and a recording port ----

class WholeRecording : public FakeAudioTest {
 protected:
  void SetUp() override {
    FakeAudioTest::SetUp();
    path_ = ::testing::TempDir() + "polarity-" + std::to_string(getpid()) + ".bin";
    std::ofstream file(path_, std::ios::binary);
    for (int i = 0; i < 40; ++i) file.put(static_cast<char>(i * 37));
    imagePath_ = ::testing::TempDir() + "polarity-" + std::to_string(getpid()) + ".tsx";
    std::ofstream image(imagePath_, std::ios::binary);
    TsxBuilder tsx = EveryPulseKind();
    tsx.Pause(1000);  // a second on the line after it
    image.write(reinterpret_cast<const char*>(tsx.bytes().data()),
                static_cast<std::streamsize>(tsx.bytes().size()));
  }
  void TearDown() override {
    std::remove(path_.c_str());
    std::remove(imagePath_.c_str());
    FakeAudioTest::TearDown();
  }

  // Runs the program as a user does and returns every sample it queued.
  Samples Play(std::vector<std::string> words, uint32_t refusedRate) {
    ResetAudioState();
    ResetPortRecord();
    if (refusedRate != 0) Recorded.refusedRates[refusedRate] = "refused";
    words.insert(words.begin(), "qelcsave");
    std::vector<char*> arguments;
    for (std::string& w : words) arguments.push_back(w.data());
    arguments.push_back(nullptr);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(RunProgram(static_cast<int>(words.size()), arguments.data()), 0);
    printed_ = ::testing::internal::GetCapturedStdout();
    return Recorded.samples;
  }

  std::string path_;
  std::string imagePath_;
  std::string printed_;
};

struct RecordingCase {
  const char* label;
  uint32_t refusedRate;  // 0: the device takes 48000 Hz
  std::vector<std::string> wordsAfterFile;
  bool image = false;  // the TSX image instead of the raw file
};

TEST_F(WholeRecording, IsMirroredSampleForSampleWithSilenceOnTheLine) {
  const RecordingCase cases[] = {
      {"48000 Hz, defaults", 0, {}},
      {"44100 Hz: transition samples between the levels", 48000, {}},
      {"2400 baud, volume 30", 0, {"2", "30"}},
      {"a TSX image, volume 30: its pulses, pauses and data", 0, {"1", "30"}, true},
      {"a TSX image at 44100 Hz", 48000, {}, true},
  };
  for (const RecordingCase& c : cases) {
    const std::string& input = c.image ? imagePath_ : path_;
    std::vector<std::string> plain{input}, inverted{"--invert", input};
    plain.insert(plain.end(), c.wordsAfterFile.begin(), c.wordsAfterFile.end());
    inverted.insert(inverted.end(), c.wordsAfterFile.begin(), c.wordsAfterFile.end());
    const Samples normal = Play(plain, c.refusedRate);
    const std::string normalPrinted = printed_;
    const Samples mirrored = Play(inverted, c.refusedRate);
    ASSERT_GT(normal.size(), 0u) << c.label;
    EXPECT_EQ(printed_, normalPrinted) << c.label;  // the banner alone, both times
    ASSERT_EQ(mirrored.size(), normal.size()) << c.label;
    size_t differences = 0, silent = 0;
    for (size_t i = 0; i < normal.size(); ++i) {
      if (mirrored[i] != MirrorSum - normal[i]) ++differences;
      if (normal[i] == CentreLine) ++silent;
    }
    EXPECT_EQ(differences, 0u) << c.label;
    // The silence before the data block stayed on the line: 101 units or
    // more of ten bits, each of at least 18 samples (44100 / 2400); the
    // image's last pause is 999 ms on it.
    EXPECT_GE(silent, c.image ? 999u * 44 : 101u * 10 * 18) << c.label;
  }
}

}  // namespace
