// What --decode leaves on disk: never the recording replaced by its own
// image, however the two are named; a CAS image created where none is, or
// with --force put in the place of a plain file only; and no clean verdict
// for a run whose files could not be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "record/recording_end.h"
#include "tests/fakes/program_in_process.h"
#include "tests/images/reader_images.h"

namespace {

namespace fs = std::filesystem;

constexpr int Done = 0;
constexpr int Failed = 1;
constexpr uint32_t Rate = 48000;

Bytes Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

const Bytes Mine = {'m', 'i', 'n', 'e'};

// A recording of a tape that reads clean, as the program itself plays it.
class RecordingOutputsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LANGUAGE", "en", 1);  // the texts looked for, in English
    dir_ = fs::path(::testing::TempDir()) /
           ("qel-outputs-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path cas = dir_ / "tape.cas";
    Write(cas, ThreeFiles(true).image);
    wav_ = dir_ / "tape.wav";
    ASSERT_EQ(Run({"qelcsave", "-o", wav_.string(), cas.string()}), Done) << printed_;
    recording_ = Read(wav_);
  }
  void TearDown() override {
    unsetenv("LANGUAGE");
    fs::remove_all(dir_);
  }

  int Run(std::vector<std::string> words) {
    const InProcessRun run = RunInProcess(std::move(words));
    printed_ = run.printed;
    return run.status;
  }

  fs::path dir_, wav_;
  Bytes recording_;
  std::string printed_;
};

TEST_F(RecordingOutputsTest, TheImageIsNeverTheRecordingHoweverNamed) {
  const struct {
    const char* what;
    std::function<fs::path(const fs::path& dir, const fs::path& wav)> name;
  } cases[] = {
      {"the same path", [](const fs::path&, const fs::path& wav) { return wav; }},
      {"another path", [](const fs::path& dir, const fs::path&) { return dir / "." / "tape.wav"; }},
      {"a link",
       [](const fs::path& dir, const fs::path& wav) {
         fs::create_symlink(wav, dir / "link.cas");
         return dir / "link.cas";
       }},
      {"a second name",
       [](const fs::path& dir, const fs::path& wav) {
         fs::create_hard_link(wav, dir / "second.cas");
         return dir / "second.cas";
       }},
  };
  for (const auto& c : cases) {
    const fs::path out = c.name(dir_, wav_);
    for (const bool force : {false, true}) {
      std::vector<std::string> words = {"qelsave", "--decode", wav_.string(), out.string()};
      if (force) words.insert(words.begin() + 1, "--force");
      const std::string label = std::string(c.what) + (force ? ", --force" : "");
      EXPECT_EQ(Run(words), Failed) << label << ": " << printed_;
      EXPECT_NE(printed_.find("would be the recording itself"), std::string::npos)
          << label << ": " << printed_;
      EXPECT_EQ(Read(wav_), recording_) << label;
    }
    fs::remove(dir_ / "link.cas");
    fs::remove(dir_ / "second.cas");
  }
}

TEST_F(RecordingOutputsTest, WithForceTheImageReplacesAPlainFileOnly) {
  const fs::path victim = dir_ / "victim";
  Write(victim, Mine);
  const fs::path link = dir_ / "link.cas";
  fs::create_symlink(victim, link);
  EXPECT_EQ(Run({"qelsave", "--force", "--decode", wav_.string(), link.string()}), Failed)
      << printed_;
  EXPECT_NE(printed_.find("is no plain file"), std::string::npos) << printed_;
  EXPECT_EQ(Read(victim), Mine);
  EXPECT_TRUE(fs::is_symlink(link));
  // A link to nothing counts as there: without --force nothing is made at its end.
  const fs::path dangling = dir_ / "dangling.cas";
  fs::create_symlink(dir_ / "none", dangling);
  EXPECT_EQ(Run({"qelsave", "--decode", wav_.string(), dangling.string()}), Failed) << printed_;
  EXPECT_NE(printed_.find("is there already"), std::string::npos) << printed_;
  EXPECT_FALSE(fs::exists(dir_ / "none"));
  // A plain file is replaced.
  const fs::path plain = dir_ / "plain.cas";
  Write(plain, Mine);
  EXPECT_EQ(Run({"qelsave", "--force", "--decode", wav_.string(), plain.string()}), Done)
      << printed_;
  EXPECT_EQ(Read(plain), Read(dir_ / "tape.cas"));
}

// A file made at the image's name after the run began is not overwritten:
// the image is created only where none is.
TEST_F(RecordingOutputsTest, TheImageOfARecordingFileIsCreatedOnlyWhereNoneIs) {
  const fs::path cas = dir_ / "out.cas";
  RecordingTarget target;
  target.casPath = cas.string();
  target.recording = wav_.string();
  const ConsoleEncoding encoding("UTF-8");
  const MessagePrinter printer({stdout, stdout}, encoding, Language::English);
  ASSERT_TRUE(MayWriteOutputs(target, printer));
  Write(cas, Mine);  // since the check
  ReadBlock block;
  block.bytes = {0x12, 0x34};
  ::testing::internal::CaptureStdout();
  const ExitStatus status = EndRecording({{block}, {}}, Rate, true, target, printer);
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(status, ExitStatus::Failed);
  EXPECT_NE(printed.find("is there already"), std::string::npos) << printed;
  EXPECT_EQ(Read(cas), Mine);
}

// A live recording's first image is created only where none is, as a
// recording file's: replaced from its second write on, or with --force.
TEST_F(RecordingOutputsTest, TheFirstImageOfALiveRecordingIsCreatedOnlyWhereNoneIs) {
  const fs::path cas = dir_ / "live.cas";
  Write(cas, Mine);  // since the check
  const ConsoleEncoding encoding("UTF-8");
  const MessagePrinter printer({stdout, stdout}, encoding, Language::English);
  ReadBlock block;
  block.bytes = {0x12, 0x34};
  ::testing::internal::CaptureStdout();
  EXPECT_FALSE(WriteCasFile(cas.string(), {block}, false, printer));
  const std::string printed = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(printed.find("is there already"), std::string::npos) << printed;
  EXPECT_EQ(Read(cas), Mine);
  EXPECT_TRUE(WriteCasFile(cas.string(), {block}, true, printer));
  EXPECT_NE(Read(cas), Mine);
}

// Every block read clean, but the input failed before its end: the blocks
// are kept, and no verdict says the run was clean.
TEST_F(RecordingOutputsTest, ARunWhoseInputFailedIsNotCalledClean) {
  RecordingTarget target;
  target.casPath = (dir_ / "cut.cas").string();
  const ConsoleEncoding encoding("UTF-8");
  const MessagePrinter printer({stdout, stdout}, encoding, Language::English);
  ReadBlock block;
  block.bytes = {0x12, 0x34};
  for (const bool whole : {false, true}) {
    fs::remove(target.casPath);
    ::testing::internal::CaptureStdout();
    const ExitStatus status = EndRecording({{block}, {}}, Rate, whole, target, printer);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(status, whole ? ExitStatus::Done : ExitStatus::Failed) << printed;
    EXPECT_EQ(printed.find("read clean") != std::string::npos, whole) << printed;
    EXPECT_TRUE(fs::exists(target.casPath));
  }
}

// Every block reads clean, but the files cannot be written: no verdict
// says the run was clean.
TEST_F(RecordingOutputsTest, ARunWhoseFilesCannotBeWrittenIsNotCalledClean) {
  const fs::path notFolder = dir_ / "file";
  Write(notFolder, Mine);
  EXPECT_EQ(Run({"qelsave", "--extract", notFolder.string(), "--decode", wav_.string(),
                 (dir_ / "out.cas").string()}),
            Failed)
      << printed_;
  EXPECT_NE(printed_.find("Cannot write"), std::string::npos) << printed_;
  EXPECT_EQ(printed_.find("clean"), std::string::npos) << printed_;
  // The same run into a folder: written, and clean.
  EXPECT_EQ(Run({"qelsave", "--extract", (dir_ / "files").string(), "--decode", wav_.string(),
                 (dir_ / "again.cas").string()}),
            Done)
      << printed_;
  EXPECT_NE(printed_.find("read clean"), std::string::npos) << printed_;
}

}  // namespace
