// --extract's writing into a folder of the test's own: the disk files as the
// MSX keeps them, nothing overwritten without force, and a failure that
// leaves only what was there before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "record/extract_files.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes Header(uint8_t type, const std::string& name) {
  Bytes header(16, type);
  std::copy(name.begin(), name.end(), header.begin() + 10);
  return header;
}

// A tape of a program, a binary, a text and a loader's own block, as blocks.
// 10 END from 8001h, and CSAVE's zeros after it.
const Bytes Program = {0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00, 0x00, 0x00};
const Bytes Code = {0x00, 0xC0, 0x01, 0xC0, 0x00, 0xC0, 0x3E, 0xC9};  // C000h to C001h
const std::vector<Bytes> Blocks = {Header(0xD3, "boot  "), Program,
                                   Header(0xD0, "game  "), Code,
                                   Header(0xEA, "notes "), Bytes{'H', 'I', '\r', '\n', 0x1A, 0x1A},
                                   Bytes{0x12, 0x34},      Bytes{0x56}};

Bytes Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Listed(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class ExtractFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("qel-extract-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_);
    dir_ = root_ / "out";
  }
  void TearDown() override { fs::remove_all(root_); }

  Extraction Extract(bool force, const std::vector<Bytes>& blocks = Blocks) {
    return ExtractFiles(dir_.string(), FindFiles(blocks), blocks, force);
  }

  fs::path root_, dir_;
};

TEST_F(ExtractFilesTest, EachFileIsWrittenAsADiskKeepsItIntoAFolderMadeForIt) {
  const Extraction extraction = Extract(false);
  ASSERT_EQ(extraction.outcome, Extraction::Outcome::Written)
      << extraction.path << ": " << extraction.error;
  const std::string dir = dir_.string() + "/";
  EXPECT_EQ(extraction.written, (std::vector<std::string>{dir + "boot.BAS", dir + "game.BIN",
                                                          dir + "notes.ASC", dir + "FILE1.DAT"}));
  EXPECT_EQ(Read(dir_ / "boot.BAS"), (Bytes{0xFF, 0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00}));
  EXPECT_EQ(Read(dir_ / "game.BIN"), (Bytes{0xFE, 0x00, 0xC0, 0x01, 0xC0, 0x00, 0xC0, 0x3E, 0xC9}));
  EXPECT_EQ(Read(dir_ / "notes.ASC"), (Bytes{'H', 'I', '\r', '\n'}));
  EXPECT_EQ(Read(dir_ / "FILE1.DAT"), (Bytes{0x12, 0x34, 0x56}));
  // A folder given with its separator, there already: the same names.
  const Extraction again = ExtractFiles(dir_.string() + "/", FindFiles(Blocks), Blocks, true);
  EXPECT_EQ(again.outcome, Extraction::Outcome::Written);
  EXPECT_EQ(again.written, extraction.written);
}

TEST_F(ExtractFilesTest, AFileThereAlreadyStopsAllWritingWithoutForceAndIsReplacedWithIt) {
  fs::create_directories(dir_);
  Write(dir_ / "notes.ASC", "mine");
  const Extraction refused = Extract(false);
  EXPECT_EQ(refused.outcome, Extraction::Outcome::Exists);
  EXPECT_EQ(refused.path, dir_.string() + "/notes.ASC");
  EXPECT_TRUE(refused.written.empty());
  EXPECT_EQ(Listed(dir_), std::vector<std::string>{"notes.ASC"});  // not even the files before it
  EXPECT_EQ(Read(dir_ / "notes.ASC"), (Bytes{'m', 'i', 'n', 'e'}));

  const Extraction forced = Extract(true);
  ASSERT_EQ(forced.outcome, Extraction::Outcome::Written) << forced.error;
  EXPECT_EQ(forced.written.size(), 4u);
  EXPECT_EQ(Read(dir_ / "notes.ASC"), (Bytes{'H', 'I', '\r', '\n'}));
}

// With force a plain file is replaced, never written through: a link there,
// to a file or to nothing, is left as it is, and so is the file it names;
// the other name of a file with two keeps what it holds.
TEST_F(ExtractFilesTest, ForceReplacesAPlainFileOnlyAndWritesThroughNoLink) {
  const std::vector<Bytes> program = {Header(0xD3, "hello "), Program};
  const Bytes mine = {'m', 'i', 'n', 'e'};
  const struct {
    const char* what;
    std::function<void(const fs::path& at, const fs::path& victim)> plant;
    Extraction::Outcome outcome;
  } cases[] = {
      {"a link to a file",
       [](const fs::path& at, const fs::path&) { fs::create_symlink("../victim", at); },
       Extraction::Outcome::NotPlain},
      {"a link to nothing",
       [](const fs::path& at, const fs::path&) { fs::create_symlink("../none", at); },
       Extraction::Outcome::NotPlain},
      {"a second name of the file",
       [](const fs::path& at, const fs::path& victim) { fs::create_hard_link(victim, at); },
       Extraction::Outcome::Written},
  };
  for (const auto& c : cases) {
    fs::remove_all(root_);
    fs::create_directories(dir_);
    const fs::path at = dir_ / "hello.BAS", victim = root_ / "victim";
    Write(victim, "mine");
    c.plant(at, victim);
    const Extraction extraction = Extract(true, program);
    EXPECT_EQ(extraction.outcome, c.outcome) << c.what;
    EXPECT_EQ(Read(victim), mine) << c.what;
    EXPECT_FALSE(fs::exists(root_ / "none")) << c.what;
    EXPECT_EQ(Listed(dir_), std::vector<std::string>{"hello.BAS"})
        << c.what;  // nothing made beside it
    if (c.outcome == Extraction::Outcome::Written) {
      EXPECT_FALSE(fs::is_symlink(at)) << c.what;
      EXPECT_EQ(Read(at), (Bytes{0xFF, 0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00})) << c.what;
    } else {
      EXPECT_TRUE(fs::is_symlink(at)) << c.what;
      EXPECT_EQ(extraction.path, at.string()) << c.what;
    }
  }
}

TEST_F(ExtractFilesTest, RepeatedAndBlankNamesAreWrittenApart) {
  const std::vector<Bytes> blocks = {Header(0xD0, "game  "),
                                     Code,
                                     Header(0xD0, "GAME  "),
                                     Code,
                                     Header(0xD3, "      "),
                                     Program,
                                     Bytes{0x01}};
  const Extraction extraction = Extract(false, blocks);
  ASSERT_EQ(extraction.outcome, Extraction::Outcome::Written) << extraction.error;
  EXPECT_EQ(Listed(dir_),
            (std::vector<std::string>{"FILE1.BAS", "FILE2.DAT", "GAME-2.BIN", "game.BIN"}));
  EXPECT_EQ(Read(dir_ / "GAME-2.BIN"), Read(dir_ / "game.BIN"));
}

TEST_F(ExtractFilesTest, AFailureRemovesTheFilesThisRunCreatedAndNothingElse) {
  // With force: boot.BAS and game.BIN are created, notes.ASC replaced (it
  // is not this run's to remove), then FILE1.DAT is not put in the place of
  // a folder of that name.
  fs::create_directories(dir_ / "FILE1.DAT");
  Write(dir_ / "notes.ASC", "mine");
  Write(dir_ / "other.txt", "someone's");
  const Extraction failed = Extract(true);
  EXPECT_EQ(failed.outcome, Extraction::Outcome::NotPlain);
  EXPECT_EQ(failed.path, dir_.string() + "/FILE1.DAT");
  EXPECT_TRUE(failed.written.empty());
  EXPECT_EQ(Listed(dir_), (std::vector<std::string>{"FILE1.DAT", "notes.ASC", "other.txt"}));
  EXPECT_TRUE(fs::is_directory(dir_ / "FILE1.DAT"));
  EXPECT_EQ(Read(dir_ / "other.txt"), (Bytes{'s', 'o', 'm', 'e', 'o', 'n', 'e', '\'', 's'}));
}

TEST_F(ExtractFilesTest, AFolderThatCannotBeMadeIsTheFailure) {
  Write(root_ / "file", "");
  const Extraction underFile =
      ExtractFiles((root_ / "file").string(), FindFiles(Blocks), Blocks, false);
  EXPECT_EQ(underFile.outcome, Extraction::Outcome::Failed);
  EXPECT_EQ(underFile.path, (root_ / "file").string());
  EXPECT_EQ(underFile.error, std::strerror(ENOTDIR));
  const Extraction noParent =
      ExtractFiles((root_ / "none" / "out").string(), FindFiles(Blocks), Blocks, false);
  EXPECT_EQ(noParent.outcome, Extraction::Outcome::Failed);
  EXPECT_EQ(noParent.error, std::strerror(ENOENT));
  EXPECT_EQ(Listed(root_), std::vector<std::string>{"file"});
}

}  // namespace
