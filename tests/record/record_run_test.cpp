// A live recording through the real program over a scripted sound input:
// the CAS image it leaves (written after every block, so that a failure
// keeps what was complete), when it ends, and its exit status.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/cas_image.h"
#include "synth/signal_settings.h"
#include "tests/fakes/program_in_process.h"
#include "tests/images/reader_images.h"
#include "tests/support/rendered_signal.h"
#include "tests/fakes/scripted_input.h"
#include "tests/support/signal_damage.h"

namespace {

constexpr int Done = 0;
constexpr int Failed = 1;
constexpr uint32_t Rate = 48000;
// Longer than the pause between the files of the test's tape (2 s).
constexpr uint32_t SilenceSeconds = 3;
// The MSX's byte frame: a start bit, eight bits and two stop bits, each bit
// this many samples at the test's baud rate.
constexpr uint64_t BitsPerByte = 11;
constexpr uint64_t SamplesPerBit = Rate / DefaultBaudRate;
constexpr uint64_t SamplesPerByte = BitsPerByte * SamplesPerBit;

// The image the blocks make as CAS images are kept: each mark at a
// multiple of eight, zeros before it.
Bytes AlignedImage(const std::vector<Bytes>& blocks) {
  Bytes image;
  for (const Bytes& block : blocks) {
    while (image.size() % 8 != 0) image.push_back(0);
    image.insert(image.end(), CasBlockMark.begin(), CasBlockMark.end());
    image.insert(image.end(), block.begin(), block.end());
  }
  return image;
}

// The blocks of an image, each with the zeros that align the mark after it.
std::vector<Bytes> BlocksOf(const Bytes& image) {
  std::vector<Bytes> blocks;
  auto at = std::search(image.begin(), image.end(), CasBlockMark.begin(), CasBlockMark.end());
  while (at != image.end()) {
    const auto from = at + static_cast<long>(CasBlockMark.size());
    at = std::search(from, image.end(), CasBlockMark.begin(), CasBlockMark.end());
    blocks.emplace_back(from, at);
  }
  return blocks;
}

// Whether a kept block is the block, followed by less than eight zeros.
bool IsBlockAligned(const Bytes& kept, const Bytes& block) {
  if (kept.size() < block.size() || kept.size() - block.size() >= 8) return false;
  return std::equal(block.begin(), block.end(), kept.begin()) &&
         std::all_of(kept.begin() + static_cast<long>(block.size()), kept.end(),
                     [](uint8_t b) { return b == 0; });
}

class RecordRunTest : public ::testing::Test {
 protected:
  RecordRunTest()
      : cas_(::testing::TempDir() + "qel-record-" + std::to_string(getpid()) + ".cas"),
        made_(ThreeFiles()) {
    std::remove(cas_.c_str());
    ResetInputScript();
    setenv("LANGUAGE", "en", 1);  // the texts looked for, in English
    SignalSettings settings;
    settings.rate = Rate;
    signal_ = RenderedImage(made_.image, settings);
  }
  ~RecordRunTest() override {
    unsetenv("LANGUAGE");
    std::remove(cas_.c_str());
  }

  int Record(uint32_t silenceSeconds = SilenceSeconds) {
    const InProcessRun run = RunInProcess(
        {"qelsave", "--record", cas_, "--record-silence", std::to_string(silenceSeconds)});
    printed_ = run.printed;
    return run.status;
  }
  Bytes Kept() const {
    std::ifstream file(cas_, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }
  // The image kept holds every block, those from first on as they were made.
  void ExpectKeptWholeFrom(size_t first) const {
    const std::vector<Bytes> kept = BlocksOf(Kept());
    ASSERT_EQ(kept.size(), made_.blocks.size()) << printed_;
    for (size_t i = first; i < kept.size(); ++i)
      EXPECT_TRUE(IsBlockAligned(kept[i], made_.blocks[i])) << i;
  }

  std::string cas_;
  TestImage made_;
  std::vector<float> signal_;
  std::string printed_;
};

TEST_F(RecordRunTest, KeepsEveryBlockAndEndsAfterTheSilence) {
  Scripted.samples = signal_;
  EXPECT_EQ(Record(), Done) << printed_;
  EXPECT_EQ(Kept(), AlignedImage(made_.blocks));
  // It ended by the silence after the last block, not later.
  EXPECT_GE(Scripted.given, signal_.size());
  EXPECT_LT(Scripted.given, signal_.size() + (SilenceSeconds + 1) * Rate);
  EXPECT_EQ(Scripted.asked, Rate);
}

// A short --record-silence ends the recording at the pause after a file,
// but not within one: an MSX is silent for a moment between a header and
// its data.
TEST_F(RecordRunTest, EndsAtASilenceAfterAFileNotWithinOne) {
  const std::vector<ReadBlock> whole = ReadSignal(signal_, Rate, Rate / 50);
  ASSERT_EQ(whole.size(), made_.blocks.size());
  const auto afterHeader = signal_.begin() + static_cast<long>(whole[0].end);
  Scripted.samples.assign(signal_.begin(), afterHeader);
  Scripted.samples.insert(Scripted.samples.end(), 3 * Rate / 2, 0.0f);
  Scripted.samples.insert(Scripted.samples.end(), afterHeader, signal_.end());
  EXPECT_EQ(Record(1), Done) << printed_;
  EXPECT_EQ(Kept(), AlignedImage({made_.blocks[0], made_.blocks[1]}));
}

TEST_F(RecordRunTest, KeepsWhatWasCompleteWhenTheInputFails) {
  // The input fails a third into the binary's data block, the fourth.
  const std::vector<ReadBlock> whole = ReadSignal(signal_, Rate, Rate / 50);
  ASSERT_EQ(whole.size(), made_.blocks.size());
  const uint64_t cut = whole[3].dataStart + (whole[3].end - whole[3].dataStart) / 3;
  Scripted.samples.assign(signal_.begin(), signal_.begin() + static_cast<long>(cut));
  Scripted.failure = "unplugged";
  EXPECT_EQ(Record(), Failed);
  const Bytes kept = Kept();
  const Bytes complete = AlignedImage({made_.blocks.begin(), made_.blocks.begin() + 3});
  ASSERT_GT(kept.size(), complete.size());
  EXPECT_TRUE(std::equal(complete.begin(), complete.end(), kept.begin()));
  EXPECT_NE(printed_.find("unplugged"), std::string::npos) << printed_;
  EXPECT_NE(printed_.find("the block is cut off"), std::string::npos) << printed_;
}

TEST_F(RecordRunTest, FlagsTheBlockWhereSamplesWereLost) {
  const std::vector<ReadBlock> whole = ReadSignal(signal_, Rate, Rate / 50);
  ASSERT_EQ(whole.size(), made_.blocks.size());
  Scripted.samples = signal_;
  Scripted.lostBefore = {(whole[1].dataStart + whole[1].end) / 2};
  EXPECT_EQ(Record(), Failed);
  EXPECT_NE(printed_.find("the block is cut off"), std::string::npos) << printed_;
  // The files after it are read whole.
  ASSERT_NO_FATAL_FAILURE(ExpectKeptWholeFrom(2));
  EXPECT_NE(printed_.find("\"bytes \"  binary"), std::string::npos) << printed_;
}

// A dropout breaks the binary's data block early: the rest of its 2.4 s and
// the pause after it are longer than the silence that ends the recording,
// but only the pause is silent, so the text after it is kept too.
TEST_F(RecordRunTest, GoesOnThroughABlockBrokenByADropout) {
  constexpr uint64_t DropoutSamples = 80;
  const std::vector<ReadBlock> whole = ReadSignal(signal_, Rate, Rate / 50);
  ASSERT_EQ(whole.size(), made_.blocks.size());
  Scripted.samples = signal_;
  Dropout(Scripted.samples, whole[3].dataStart + (whole[3].end - whole[3].dataStart) / 10,
          DropoutSamples);
  EXPECT_EQ(Record(), Failed);  // the binary is in doubt
  ASSERT_NO_FATAL_FAILURE(ExpectKeptWholeFrom(4));
  EXPECT_NE(printed_.find("\"fox   \"  ASCII"), std::string::npos) << printed_;
}

// A click in the last bit of a byte breaks the block just after the reader
// took the byte, whose end lies a cycle ahead of it: a read that ends in
// between must not end the recording at once. Reads end at every sample
// around it.
TEST_F(RecordRunTest, GoesOnWhereAReadEndsJustAfterABreak) {
  constexpr uint64_t ClickedByte = 256;
  const std::vector<ReadBlock> whole = ReadSignal(signal_, Rate, Rate / 50);
  ASSERT_EQ(whole.size(), made_.blocks.size());
  const uint64_t byteEnd = whole[3].dataStart + ClickedByte * SamplesPerByte;
  const uint64_t click = byteEnd - SamplesPerBit / 2 - SamplesPerBit / 10;
  Scripted.samples = signal_;
  Scripted.samples[click] = -Scripted.samples[click];
  for (uint64_t end = click; end < byteEnd + SamplesPerBit; ++end) Scripted.readEnds.insert(end);
  EXPECT_EQ(Record(), Failed);  // the binary is in doubt
  ASSERT_NO_FATAL_FAILURE(ExpectKeptWholeFrom(4));
}

// An input that opens at the first rate and gives nothing at it is opened
// at the next, before anything was recorded.
TEST_F(RecordRunTest, TakesTheNextRateWhereTheFirstGivesNothing) {
  constexpr uint32_t Other = 44100;
  SignalSettings settings;
  settings.rate = Other;
  Scripted.samples = RenderedImage(made_.image, settings);
  Scripted.deadRates = {Rate};
  EXPECT_EQ(Record(), Done) << printed_;
  EXPECT_EQ(Scripted.asked, Other);
  EXPECT_EQ(Kept(), AlignedImage(made_.blocks));
}

// An input that gives nothing at any rate fails with its text.
TEST_F(RecordRunTest, SaysWhyTheInputGaveNothing) {
  Scripted.samples = signal_;
  Scripted.deadRates = {48000, 44100};
  EXPECT_EQ(Record(), Failed);
  EXPECT_NE(printed_.find("stopped while recording"), std::string::npos) << printed_;
  EXPECT_NE(printed_.find("Timeout."), std::string::npos) << printed_;
}

TEST_F(RecordRunTest, RefusesBeforeRecordingWhatWouldBeReplaced) {
  {
    std::ofstream file(cas_, std::ios::binary);
    file << "mine";
  }
  Scripted.samples = signal_;
  EXPECT_EQ(Record(), Failed);
  EXPECT_EQ(Kept(), Bytes({'m', 'i', 'n', 'e'}));
  EXPECT_EQ(Scripted.asked, 0u);  // the input was never opened
}

// Outputs that could not be written are refused before the input opens, so
// that no save of the MSX is lost to them.
TEST_F(RecordRunTest, RefusesBeforeRecordingWhatCannotBeWritten) {
  const std::string file = cas_ + ".file";
  { std::ofstream made(file); }
  const std::string nowhere = ::testing::TempDir() + "qel-no-such-folder/";
  const struct {
    const char* label;
    std::vector<std::string> options;
    std::string said;
  } cases[] = {
      {"a CAS image in no folder",
       {"--record", nowhere + "out.cas"},
       "Cannot write the CAS image " + nowhere},
      {"a folder to extract into that is a file",
       {"--record", cas_, "--extract", file},
       "Cannot write " + file},
      {"a folder to extract into in no folder",
       {"--record", cas_, "--extract", nowhere + "games"},
       "Cannot write " + nowhere + "games"},
  };
  for (const auto& c : cases) {
    ResetInputScript();
    Scripted.samples = signal_;
    std::vector<std::string> words = {"qelsave"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    const InProcessRun run = RunInProcess(words);
    EXPECT_EQ(run.status, Failed) << c.label;
    EXPECT_EQ(Scripted.asked, 0u) << c.label;  // the input was never opened
    EXPECT_NE(run.printed.find(c.said), std::string::npos) << c.label << "\n" << run.printed;
    EXPECT_TRUE(Kept().empty()) << c.label;
  }
  std::remove(file.c_str());
}

// Memory that runs out anywhere is a failure the run says, not a crash (on
// Windows an abort is status 3, a user's stop).
TEST_F(RecordRunTest, SaysSoWhenMemoryRunsOut) {
  Scripted.outOfMemory = true;
  EXPECT_EQ(Record(), Failed);
  EXPECT_NE(printed_.find("Not enough memory"), std::string::npos) << printed_;
}

TEST_F(RecordRunTest, SaysWhyTheInputDoesNotOpen) {
  Scripted.refusal = "no such device";
  EXPECT_EQ(Record(), Failed);
  EXPECT_NE(printed_.find("no such device"), std::string::npos) << printed_;
  EXPECT_TRUE(Kept().empty());
}

}  // namespace
