// The command line's positional words (FILE, RATE, VOLUME) and the mode
// that the program's own name gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/program_mode.h"
#include "tests/support/command_words.h"

namespace {

// ---- mode from the program's own path ----

struct ModeCase {
  const char* path;
  TapeMode mode;
};

const ModeCase ModeCases[] = {
    {"/usr/bin/qelsave", Save},        // neither word
    {"/usr/bin/qelbsave", BSave},      // bsave alone
    {"/usr/bin/qelcsave", CSave},      // csave alone
    {"/x/CSAVE.EXE", CSave},           // upper case
    {"/x/QelBSave", BSave},            // mixed case
    {"/x/bsave-csave", CSave},         // both words: csave wins
    {"/x/csave_bsave", CSave},         // both, in the other order
    {"/x/MyCSAVE.x", CSave},           // word inside a longer name
    {"/x/qel.CSave", CSave},           // the extension counts too
    {"/opt/csave/bin/qelsave", Save},  // word only in a directory
    {"/opt/bsave.d/qelcsave", CSave},  // other word in a directory
    {"/home/csave/player", Save},      // directory only, plain name
    {"qelbsave", BSave},               // no directory at all
    {"/x/csave/", Save},               // empty file name
    {"/x/c/save", Save},               // word split by a separator
    {"", Save},                        // path not known
};

TEST(ModeOfProgramPath, FollowsTheFileNameOnly) {
  for (const ModeCase& c : ModeCases) EXPECT_EQ(ModeOfProgramPath(c.path), c.mode) << c.path;
}

TEST(DetectMode, UsesThePathStartedUnder) {
  EXPECT_EQ(DetectMode("/home/u/bin/MyCSAVE.x"), CSave);
  EXPECT_EQ(DetectMode("./qelbsave"), BSave);
  EXPECT_EQ(DetectMode(nullptr), Save);  // started with an empty argv
}

TEST(ModeName, IsTheDisplayName) {
  EXPECT_STREQ(ModeName(Save), "SAVE");
  EXPECT_STREQ(ModeName(BSave), "BSAVE");
  EXPECT_STREQ(ModeName(CSave), "CSAVE");
}

TEST(ReadCommandLine, TakesTheModeFromTheProgramsName) {
  std::vector<std::string> words{"/x/MyCSAVE.x", "f"};
  std::vector<char*> pointers{words[0].data(), words[1].data(), nullptr};
  EXPECT_EQ(ReadCommandLine(2, pointers.data()).mode, CSave);
  words[0] = "./qelbsave";
  pointers[0] = words[0].data();
  EXPECT_EQ(ReadCommandLine(2, pointers.data()).mode, BSave);
  // Started with an empty argv: no name, no FILE.
  const CommandLine none = ReadCommandLine(0, pointers.data() + 2);
  EXPECT_EQ(none.mode, Save);
  EXPECT_EQ(none.outcome, CommandOutcome::NoFile);
}

// ---- FILE, RATE and VOLUME ----

constexpr CommandOutcome Run = CommandOutcome::Run;
constexpr CommandOutcome BadRate = CommandOutcome::BadRate;
constexpr CommandOutcome BadVolume = CommandOutcome::BadVolume;

struct WordsCase {
  std::vector<std::string> words;  // after the program's name
  CommandOutcome outcome;
  const char* path;
  int32_t baud;   // only looked at when it runs
  int8_t volume;  // only looked at when it runs
};

const WordsCase WordsCases[] = {
    {{"GAME.CAS"}, Run, "GAME.CAS", 1200, 10},            // defaults stay
    {{"GAME.BIN,2,20"}, Run, "GAME.BIN,2,20", 1200, 10},  // commas do not split
    {{"f", "2,20"}, BadRate, "f", 0, 0},                  // a comma is no digit
    {{"f", "9600", "30"}, Run, "f", 9600, 30},
    {{"f", "1200", "256"}, BadVolume, "f", 0, 0},  // kept whole, not its low 8 bits
    {{"f", "1200", "x"}, BadVolume, "f", 0, 0},    // no digits
    {{"f", "x"}, BadRate, "f", 0, 0},
    {{"f", "+2", "0010"}, Run, "f", 2400, 10},           // a plus sign, leading zeros
    {{"f", "-1200", "-0"}, BadRate, "f", 0, 0},          // -0 is a volume, -1200 no rate
    {{"f", "1", "5", "31", "junk"}, Run, "f", 1200, 5},  // 4th on ignored
    {{""}, Run, "", 1200, 10},                           // empty path is a path
    {{"a b\\c"}, Run, "a b\\c", 1200, 10},               // path unaltered
    // after options the same words count from FILE on
    {{"--invert", "--", "f", "2400", "20", "5"}, Run, "f", 2400, 20},
};

TEST(ReadCommandLine, TakesPathRateAndVolumeByPosition) {
  for (const WordsCase& c : WordsCases) {
    const CommandLine line = ReadWords("qelsave", c.words);
    EXPECT_EQ(line.outcome, c.outcome) << c.path;
    EXPECT_EQ(line.path, c.path);
    if (c.outcome == CommandOutcome::Run) {
      EXPECT_EQ(line.settings.baud, c.baud) << c.path;
      EXPECT_EQ(line.settings.volume, c.volume) << c.path;
    }
  }
}

TEST(ReadCommandLine, NoWordMeansNoPath) {
  EXPECT_EQ(ReadWords("qelsave", {}).outcome, CommandOutcome::NoFile);
  // options alone
  EXPECT_EQ(ReadWords("qelsave", {"--invert", "--"}).outcome, CommandOutcome::NoFile);
}

struct CheckCase {
  const char* rate;    // word 2, nullptr: absent
  const char* volume;  // word 3, nullptr: absent
  CommandOutcome outcome;
  int32_t rateAfter;   // only looked at when it runs
  int8_t volumeAfter;  // only looked at when it runs
};

const CheckCase CheckCases[] = {
    {nullptr, nullptr, Run, 1200, 10},  // defaults
    {"1", nullptr, Run, 1200, 10},      // rate code 1
    {"2", nullptr, Run, 2400, 10},      // rate code 2
    {"+2", "+20", Run, 2400, 20},       // a plus sign
    {"0001", "0010", Run, 1200, 10},    // leading zeros
    {"150", nullptr, Run, 150, 10},
    {"300", nullptr, Run, 300, 10},
    {"1200", nullptr, Run, 1200, 10},
    {"2400", nullptr, Run, 2400, 10},
    {"4800", nullptr, Run, 4800, 10},
    {"9600", nullptr, Run, 9600, 10},
    {"0", nullptr, BadRate, 0, 0},
    {"3", nullptr, BadRate, 0, 0},
    {"149", nullptr, BadRate, 0, 0},
    {"9601", nullptr, BadRate, 0, 0},
    {"-1200", nullptr, BadRate, 0, 0},
    {"-1", nullptr, BadRate, 0, 0},
    {"-2", nullptr, BadRate, 0, 0},    // not the rate code with a sign
    {"baud", nullptr, BadRate, 0, 0},  // no digits
    {"", nullptr, BadRate, 0, 0},      // not read as 0 and taken for a code
    {"2abc", nullptr, BadRate, 0, 0},  // not its leading digits, 2
    {"1e3", nullptr, BadRate, 0, 0},   // nor 1
    {"1.5", nullptr, BadRate, 0, 0},
    {" 2", nullptr, BadRate, 0, 0},  // no blank before
    {"2 ", nullptr, BadRate, 0, 0},  // nor after
    {"123456789012345678901234567890", nullptr, BadRate, 0, 0},
    {"4294968496", nullptr, BadRate, 0, 0},  // not 1200 again past 32 bits
    {"1200", "0", Run, 1200, 0},
    {"1200", "-0", Run, 1200, 0},
    {"1200", "30", Run, 1200, 30},
    {"1200", "256", BadVolume, 0, 0},   // not its low 8 bits, 0
    {"1200", "266", BadVolume, 0, 0},   // nor 10
    {"1200", "286", BadVolume, 0, 0},   // nor 30
    {"1200", "loud", BadVolume, 0, 0},  // not read as 0
    {"1200", "", BadVolume, 0, 0},
    {"1200", "10x", BadVolume, 0, 0},
    {"1200", "31", BadVolume, 0, 0},
    {"1200", "-1", BadVolume, 0, 0},
    {"1200", "128", BadVolume, 0, 0},
    {"1200", "999999999999999999999999999999", BadVolume, 0, 0},
    {"1200", "4294967306", BadVolume, 0, 0},  // 2^32 + 10 must not wrap to 10
    {"3", "31", BadVolume, 0, 0},             // volume wins
    {"x", "y", BadVolume, 0, 0},
    {"-1200", "-1", BadVolume, 0, 0},
};

TEST(ReadCommandLine, ChecksVolumeThenRate) {
  for (const CheckCase& c : CheckCases) {
    std::vector<std::string> words{"f"};
    if (c.rate || c.volume) words.push_back(c.rate ? c.rate : "1200");
    if (c.volume) words.push_back(c.volume);
    const CommandLine line = ReadWords("qelsave", words);
    const std::string label = std::string("[") + (c.rate ? c.rate : "(none)") + "] [" +
                              (c.volume ? c.volume : "(none)") + "]";
    EXPECT_EQ(line.outcome, c.outcome) << label;
    if (c.outcome == CommandOutcome::Run) {
      EXPECT_EQ(line.settings.baud, c.rateAfter) << label;
      EXPECT_EQ(line.settings.volume, c.volumeAfter) << label;
    }
  }
}

// A refused word leaves the settings at their defaults: nothing half read
// plays.
TEST(ReadCommandLine, ARefusedWordSetsNothing) {
  const CommandLine line = ReadWords("qelsave", {"f", "2400", "31"});
  EXPECT_EQ(line.outcome, BadVolume);
  EXPECT_EQ(line.settings.baud, DefaultBaudRate);
  EXPECT_EQ(line.settings.volume, DefaultVolume);
}

}  // namespace
