#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <vector>

#include "signal/settings.h"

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

// ---- the conversion of rate and volume words ----

struct AtoiCase {
  const char* word;
  int32_t value;
};

const AtoiCase AtoiCases[] = {
    {"1200", 1200},
    {"-1200", -1200},
    {"+30", 30},
    {" \t\n\v\f\r7", 7},  // every white space atoi skips
    {"12abc", 12},        // digits up to the first other character
    {"2,20", 2},          // a comma ends the number
    {"abc", 0},           // no digit
    {"", 0},
    {"-", 0},             // sign without digits
    {"+-5", 0},           // one sign only
    {"- 5", 0},           // no blank after the sign
    {"007", 7},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    // Beyond 32 bits the nearest 32-bit value, as the Windows runtime gives.
    {"2147483648", INT32_MAX},
    {"4294968496", INT32_MAX},
    {"-2147483649", INT32_MIN},
    {"123456789012345678901234567890", INT32_MAX},
    {"-999999999999999999999999999999", INT32_MIN},
};

TEST(ConvertLikeAtoi, ReadsLikeAtoiAndSaturates) {
  for (const AtoiCase& c : AtoiCases)
    EXPECT_EQ(ConvertLikeAtoi(c.word), c.value) << '"' << c.word << '"';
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
  std::optional<std::string> Read(std::vector<std::string> words) {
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

struct ReadCase {
  std::vector<std::string> words;  // after the program's name
  const char* path;
  int32_t rate;
  int8_t volume;
};

const ReadCase ReadCases[] = {
    {{"GAME.CAS"}, "GAME.CAS", 1200, 10},             // defaults stay
    {{"GAME.BIN,2,20"}, "GAME.BIN,2,20", 1200, 10},   // commas do not split
    {{"f", "2,20"}, "f", 2, 10},                      // sets no volume
    {{"f", "9600", "30"}, "f", 9600, 30},
    {{"f", "1200", "256"}, "f", 1200, 0},             // low 8 bits
    {{"f", "1200", "286"}, "f", 1200, 30},
    {{"f", "1200", "128"}, "f", 1200, -128},
    {{"f", "1200", "x"}, "f", 1200, 0},               // no digits
    {{"f", "x"}, "f", 0, 10},
    {{"f", "1", "5", "31", "junk"}, "f", 1, 5},       // 4th on ignored
    {{""}, "", 1200, 10},                             // empty path is a path
    {{"a b\\c"}, "a b\\c", 1200, 10},                 // path unaltered
};

TEST_F(Arguments, TakesPathRateAndVolumeByPosition) {
  for (const ReadCase& c : ReadCases) {
    SetUp();
    std::vector<std::string> words{"qelsave"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    const std::optional<std::string> path = Read(words);
    ASSERT_TRUE(path.has_value()) << c.path;
    EXPECT_EQ(*path, c.path);
    EXPECT_EQ(BaudRate, c.rate) << c.path;
    EXPECT_EQ(Volume, c.volume) << c.path;
  }
}

// After options the same words count from FILE on: arguments[3] here.
TEST_F(Arguments, CountsTheWordsFromWhereFileIs) {
  std::vector<std::string> words{"qelsave", "--invert", "--", "f", "2400", "20", "5"};
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  const std::optional<std::string> path = ReadArguments(static_cast<int>(words.size()), pointers.data(), 3);
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(*path, "f");
  EXPECT_EQ(BaudRate, 2400);
  EXPECT_EQ(Volume, 20);
  EXPECT_FALSE(ReadArguments(3, pointers.data(), 3).has_value());  // options alone, no FILE
}

TEST_F(Arguments, NoWordMeansNoPath) {
  EXPECT_FALSE(Read({"qelsave"}).has_value());
  EXPECT_FALSE(Read({}).has_value());  // not even the program's name
  EXPECT_EQ(BaudRate, DefaultBaudRate);
  EXPECT_EQ(Volume, DefaultVolume);
}

struct CheckCase {
  const char* rate;    // word 2, nullptr: absent
  const char* volume;  // word 3, nullptr: absent
  SettingsCheck outcome;
  int32_t rateAfter;   // only looked at when valid
};

const CheckCase CheckCases[] = {
    {nullptr, nullptr, SettingsCheck::Valid, 1200},  // defaults
    {"1", nullptr, SettingsCheck::Valid, 1200},      // rate code 1
    {"2", nullptr, SettingsCheck::Valid, 2400},      // rate code 2
    {"150", nullptr, SettingsCheck::Valid, 150},
    {"300", nullptr, SettingsCheck::Valid, 300},
    {"1200", nullptr, SettingsCheck::Valid, 1200},
    {"2400", nullptr, SettingsCheck::Valid, 2400},
    {"4800", nullptr, SettingsCheck::Valid, 4800},
    {"9600", nullptr, SettingsCheck::Valid, 9600},
    {"0", nullptr, SettingsCheck::BadRate, 0},
    {"3", nullptr, SettingsCheck::BadRate, 0},
    {"149", nullptr, SettingsCheck::BadRate, 0},
    {"9601", nullptr, SettingsCheck::BadRate, 0},
    {"-1200", nullptr, SettingsCheck::BadRate, 0},   // negative: huge unsigned
    {"-1", nullptr, SettingsCheck::BadRate, 0},
    {"baud", nullptr, SettingsCheck::BadRate, 0},    // no digits
    {"123456789012345678901234567890", nullptr, SettingsCheck::BadRate, 0},
    {"1200", "0", SettingsCheck::Valid, 1200},
    {"1200", "30", SettingsCheck::Valid, 1200},
    {"1200", "256", SettingsCheck::Valid, 1200},     // stored as 0
    {"1200", "286", SettingsCheck::Valid, 1200},     // stored as 30
    {"1200", "loud", SettingsCheck::Valid, 1200},    // no digits: 0
    {"1200", "31", SettingsCheck::BadVolume, 0},
    {"1200", "-1", SettingsCheck::BadVolume, 0},
    {"1200", "128", SettingsCheck::BadVolume, 0},    // stored as -128
    {"1200", "999999999999999999999999999999", SettingsCheck::BadVolume, 0},  // low 8 bits of INT32_MAX: -1
    {"4294968496", nullptr, SettingsCheck::BadRate, 0},  // not 1200 again past 32 bits
    {"3", "31", SettingsCheck::BadVolume, 0},        // volume wins
    {"-1200", "-1", SettingsCheck::BadVolume, 0},
};

TEST_F(Arguments, ChecksVolumeThenRate) {
  for (const CheckCase& c : CheckCases) {
    SetUp();
    std::vector<std::string> words{"qelsave", "f"};
    if (c.rate || c.volume) words.push_back(c.rate ? c.rate : "1200");
    if (c.volume) words.push_back(c.volume);
    ASSERT_TRUE(Read(words).has_value());
    const char* rate = c.rate ? c.rate : "(none)";
    const char* volume = c.volume ? c.volume : "(none)";
    EXPECT_EQ(CheckSettings(), c.outcome) << rate << ' ' << volume;
    if (c.outcome == SettingsCheck::Valid) {
      EXPECT_EQ(BaudRate, c.rateAfter) << rate << ' ' << volume;
    }
  }
}

}  // namespace
