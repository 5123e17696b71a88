#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "synth/signal_settings.h"

namespace {

// ---- mode from the program's own path ----

struct ModeCase {
  const char* path;
  TapeMode mode;
};

const ModeCase ModeCases[] = {
    {"/usr/bin/qelsave", Save},             // neither word
    {"/usr/bin/qelbsave", BSave},           // bsave alone
    {"/usr/bin/qelcsave", CSave},           // csave alone
    {"/x/CSAVE.EXE", CSave},                // upper case
    {"/x/QelBSave", BSave},                 // mixed case
    {"/x/bsave-csave", CSave},              // both words: csave wins
    {"/x/csave_bsave", CSave},              // both, in the other order
    {"/x/MyCSAVE.x", CSave},                // word inside a longer name
    {"/x/qel.CSave", CSave},                // the extension counts too
    {"/opt/csave/bin/qelsave", Save},       // word only in a directory
    {"/opt/bsave.d/qelcsave", CSave},       // other word in a directory
    {"/home/csave/player", Save},           // directory only, plain name
    {"qelbsave", BSave},                    // no directory at all
    {"/x/csave/", Save},                    // empty file name
    {"/x/c/save", Save},                    // word split by a separator
    {"", Save},                             // path not known
};

TEST(ModeOfProgramPath, FollowsTheFileNameOnly) {
  for (const ModeCase& c : ModeCases)
    EXPECT_EQ(ModeOfProgramPath(c.path), c.mode) << c.path;
}

TEST(DetectMode, UsesThePathStartedUnder) {
  EXPECT_EQ(DetectMode("/home/u/bin/MyCSAVE.x"), CSave);
  EXPECT_EQ(DetectMode("./qelbsave"), BSave);
  EXPECT_EQ(DetectMode(nullptr), Save);  // started with an empty argv
}

TEST(ModeNames, AreTheDisplayNames) {
  EXPECT_STREQ(ModeNames[Save], "SAVE");
  EXPECT_STREQ(ModeNames[BSave], "BSAVE");
  EXPECT_STREQ(ModeNames[CSave], "CSAVE");
}

// ---- arguments and settings ----

class Arguments : public ::testing::Test {
 protected:
  // FILE right after the program's name, as when no option is given.
  static constexpr int FileWord = 1;

  void SetUp() override {
    BaudRate = DefaultBaudRate;
    Volume = DefaultVolume;
  }
  std::optional<FileWords> Read(std::vector<std::string> words) {
    words_ = std::move(words);
    pointers_.clear();
    for (std::string& w : words_) pointers_.push_back(w.data());
    pointers_.push_back(nullptr);
    return ReadArguments(static_cast<int>(words_.size()), pointers_.data(), FileWord);
  }

 private:
  std::vector<std::string> words_;
  std::vector<char*> pointers_;
};

// A word that is not a plain number reads as nothing.
constexpr std::optional<int64_t> NotANumber = std::nullopt;

struct ReadCase {
  std::vector<std::string> words;  // after the program's name
  const char* path;
  std::optional<int64_t> rate;
  std::optional<int64_t> volume;
};

const ReadCase ReadCases[] = {
    {{"GAME.CAS"}, "GAME.CAS", 1200, 10},                 // defaults stay
    {{"GAME.BIN,2,20"}, "GAME.BIN,2,20", 1200, 10},       // commas do not split
    {{"f", "2,20"}, "f", NotANumber, 10},                 // a comma is no digit
    {{"f", "9600", "30"}, "f", 9600, 30},
    {{"f", "1200", "256"}, "f", 1200, 256},               // kept whole, not its low 8 bits
    {{"f", "1200", "x"}, "f", 1200, NotANumber},          // no digits
    {{"f", "x"}, "f", NotANumber, 10},
    {{"f", "+2", "0010"}, "f", 2, 10},                    // a plus sign, leading zeros
    {{"f", "-1200", "-0"}, "f", -1200, 0},
    {{"f", "1", "5", "31", "junk"}, "f", 1, 5},           // 4th on ignored
    {{""}, "", 1200, 10},                                 // empty path is a path
    {{"a b\\c"}, "a b\\c", 1200, 10},                     // path unaltered
};

TEST_F(Arguments, TakesPathRateAndVolumeByPosition) {
  for (const ReadCase& c : ReadCases) {
    std::vector<std::string> words{"qelsave"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const std::optional<FileWords> read = Read(words);
    ASSERT_TRUE(read.has_value()) << c.path;
    EXPECT_EQ(read->path, c.path);
    EXPECT_EQ(read->rate, c.rate) << c.path;
    EXPECT_EQ(read->volume, c.volume) << c.path;
  }
}

// After options the same words count from FILE on: arguments[3] here.
TEST_F(Arguments, CountsTheWordsFromWhereFileIs) {
  std::vector<std::string> words{"qelsave", "--invert", "--", "f", "2400", "20", "5"};
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  const std::optional<FileWords> read = ReadArguments(static_cast<int>(words.size()), pointers.data(), 3);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->path, "f");
  EXPECT_EQ(read->rate, 2400);
  EXPECT_EQ(read->volume, 20);
  EXPECT_FALSE(ReadArguments(3, pointers.data(), 3).has_value());  // options alone, no FILE
}

TEST_F(Arguments, NoWordMeansNoPath) {
  EXPECT_FALSE(Read({"qelsave"}).has_value());
  EXPECT_FALSE(Read({}).has_value());  // not even the program's name
}

struct CheckCase {
  const char* rate;    // word 2, nullptr: absent
  const char* volume;  // word 3, nullptr: absent
  SettingsCheck outcome;
  int32_t rateAfter;   // only looked at when valid
  int8_t volumeAfter;  // only looked at when valid
};

const CheckCase CheckCases[] = {
    {nullptr, nullptr, SettingsCheck::Valid, 1200, 10},  // defaults
    {"1", nullptr, SettingsCheck::Valid, 1200, 10},      // rate code 1
    {"2", nullptr, SettingsCheck::Valid, 2400, 10},      // rate code 2
    {"+2", "+20", SettingsCheck::Valid, 2400, 20},       // a plus sign
    {"0001", "0010", SettingsCheck::Valid, 1200, 10},    // leading zeros
    {"150", nullptr, SettingsCheck::Valid, 150, 10},
    {"300", nullptr, SettingsCheck::Valid, 300, 10},
    {"1200", nullptr, SettingsCheck::Valid, 1200, 10},
    {"2400", nullptr, SettingsCheck::Valid, 2400, 10},
    {"4800", nullptr, SettingsCheck::Valid, 4800, 10},
    {"9600", nullptr, SettingsCheck::Valid, 9600, 10},
    {"0", nullptr, SettingsCheck::BadRate, 0, 0},
    {"3", nullptr, SettingsCheck::BadRate, 0, 0},
    {"149", nullptr, SettingsCheck::BadRate, 0, 0},
    {"9601", nullptr, SettingsCheck::BadRate, 0, 0},
    {"-1200", nullptr, SettingsCheck::BadRate, 0, 0},
    {"-1", nullptr, SettingsCheck::BadRate, 0, 0},
    {"-2", nullptr, SettingsCheck::BadRate, 0, 0},       // not the rate code with a sign
    {"baud", nullptr, SettingsCheck::BadRate, 0, 0},     // no digits
    {"", nullptr, SettingsCheck::BadRate, 0, 0},         // not read as 0 and taken for a code
    {"2abc", nullptr, SettingsCheck::BadRate, 0, 0},     // not its leading digits, 2
    {"1e3", nullptr, SettingsCheck::BadRate, 0, 0},      // nor 1
    {"1.5", nullptr, SettingsCheck::BadRate, 0, 0},
    {" 2", nullptr, SettingsCheck::BadRate, 0, 0},       // no blank before
    {"2 ", nullptr, SettingsCheck::BadRate, 0, 0},       // nor after
    {"123456789012345678901234567890", nullptr, SettingsCheck::BadRate, 0, 0},
    {"4294968496", nullptr, SettingsCheck::BadRate, 0, 0},  // not 1200 again past 32 bits
    {"1200", "0", SettingsCheck::Valid, 1200, 0},
    {"1200", "-0", SettingsCheck::Valid, 1200, 0},
    {"1200", "30", SettingsCheck::Valid, 1200, 30},
    {"1200", "256", SettingsCheck::BadVolume, 0, 0},     // not its low 8 bits, 0
    {"1200", "266", SettingsCheck::BadVolume, 0, 0},     // nor 10
    {"1200", "286", SettingsCheck::BadVolume, 0, 0},     // nor 30
    {"1200", "loud", SettingsCheck::BadVolume, 0, 0},    // not read as 0
    {"1200", "", SettingsCheck::BadVolume, 0, 0},
    {"1200", "10x", SettingsCheck::BadVolume, 0, 0},
    {"1200", "31", SettingsCheck::BadVolume, 0, 0},
    {"1200", "-1", SettingsCheck::BadVolume, 0, 0},
    {"1200", "128", SettingsCheck::BadVolume, 0, 0},
    {"1200", "999999999999999999999999999999", SettingsCheck::BadVolume, 0, 0},
    {"1200", "4294967306", SettingsCheck::BadVolume, 0, 0},  // 2^32 + 10 must not wrap to 10
    {"3", "31", SettingsCheck::BadVolume, 0, 0},         // volume wins
    {"x", "y", SettingsCheck::BadVolume, 0, 0},
    {"-1200", "-1", SettingsCheck::BadVolume, 0, 0},
};

TEST_F(Arguments, ChecksVolumeThenRate) {
  for (const CheckCase& c : CheckCases) {
    SetUp();
    std::vector<std::string> words{"qelsave", "f"};
    if (c.rate || c.volume) words.push_back(c.rate ? c.rate : "1200");
    if (c.volume) words.push_back(c.volume);
    const std::optional<FileWords> read = Read(words);
    ASSERT_TRUE(read.has_value());
    const std::string label = std::string("[") + (c.rate ? c.rate : "(none)") + "] [" +
                              (c.volume ? c.volume : "(none)") + "]";
    EXPECT_EQ(CheckSettings(*read), c.outcome) << label;
    if (c.outcome == SettingsCheck::Valid) {
      EXPECT_EQ(BaudRate, c.rateAfter) << label;
      EXPECT_EQ(Volume, c.volumeAfter) << label;
    }
  }
}

// A refused word leaves the settings as they were: nothing half read plays.
TEST_F(Arguments, ARefusedWordSetsNothing) {
  BaudRate = 0;
  Volume = 0;
  const std::optional<FileWords> read = Read({"qelsave", "f", "2400", "31"});
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(CheckSettings(*read), SettingsCheck::BadVolume);
  EXPECT_EQ(BaudRate, 0);
  EXPECT_EQ(Volume, 0);
}

}  // namespace
