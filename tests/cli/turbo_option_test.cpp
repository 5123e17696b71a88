// --turbo [SPEED]: the speed taken from the next word when it is all
// digits, the default otherwise, and the BIOS blocks' baud for the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/support/command_words.h"

namespace {

constexpr CommandOutcome Plays = CommandOutcome::Run;
constexpr CommandOutcome BadSpeed = CommandOutcome::BadTurboSpeed;

struct TurboCase {
  std::vector<std::string> words;  // after the program's name
  CommandOutcome outcome;
  std::string path;   // FILE, where the outcome has one
  uint32_t speed;     // 0: no --turbo taken
  int32_t baud;       // the settings' baud, where the outcome is Run
  std::string value;  // BadTurboSpeed: the word refused
};

const TurboCase TurboCases[] = {
    {{"f"}, Plays, "f", 0, 1200, ""},
    {{"f", "2"}, Plays, "f", 0, 2400, ""},
    {{"--turbo", "f"}, Plays, "f", 6000, 3600, ""},  // the default speed
    {{"--turbo", "4000", "f"}, Plays, "f", 4000, 3600, ""},
    {{"--turbo", "10000", "f"}, Plays, "f", 10000, 3600, ""},
    {{"--turbo=7000", "f"}, Plays, "f", 7000, 3600, ""},
    {{"--turbo", "08000", "f"}, Plays, "f", 8000, 3600, ""},  // a plain number, as RATE is
    {{"--turbo", "9000", "--invert", "f"}, Plays, "f", 9000, 3600, ""},
    {{"--turbo", "f", "2"}, Plays, "f", 6000, 3600, ""},  // RATE gives way to the BIOS blocks'
    {{"--turbo", "f", "3"}, CommandOutcome::BadRate, "f", 6000, 0, ""},  // but is still checked
    {{"--turbo", "--rom", "g.bin"}, Plays, "g.bin", 6000, 3600, ""},
    {{"--turbo", "-"}, Plays, "-", 6000, 3600, ""},            // standard input is no speed
    {{"--turbo", "game5"}, Plays, "game5", 6000, 3600, ""},    // nor a word with letters
    {{"--turbo", "./4000"}, Plays, "./4000", 6000, 3600, ""},  // a file named by digits
    {{"--turbo", "--", "4000"}, Plays, "4000", 6000, 3600, ""},
    {{"--turbo", "4000", "--turbo", "f"}, Plays, "f", 6000, 3600, ""},  // the last wins
    {{"--turbo", "5000"}, CommandOutcome::NoFile, "", 5000, 0, ""},
    // a speed not in the list, digits or joined
    {{"--turbo", "4001", "f"}, BadSpeed, "", 0, 0, "4001"},
    {{"--turbo", "3600", "f"}, BadSpeed, "", 0, 0, "3600"},
    {{"--turbo", "11000", "f"}, BadSpeed, "", 0, 0, "11000"},
    {{"--turbo", "0", "f"}, BadSpeed, "", 0, 0, "0"},
    {{"--turbo", "1234"}, BadSpeed, "", 0, 0, "1234"},  // the file "1234" needs "./"
    {{"--turbo=fast", "f"}, BadSpeed, "", 0, 0, "fast"},
    {{"--turbo=", "f"}, BadSpeed, "", 0, 0, ""},
    {{"--turbo=-1", "f"}, BadSpeed, "", 0, 0, "-1"},
    {{"--turbo", "99999999999999999999999", "f"}, BadSpeed, "", 0, 0, "99999999999999999999999"},
};

TEST(ReadCommandLine, TakesTheTurboSpeedInEveryProgram) {
  for (const char* program : {"qelcsave", "qelbsave", "qelsave"}) {
    for (const TurboCase& c : TurboCases) {
      const std::string label = std::string(program) + Joined(c.words);
      const CommandLine line = ReadWords(program, c.words);
      EXPECT_EQ(line.outcome, c.outcome) << label;
      EXPECT_EQ(line.turboSpeed, c.speed) << label;
      if (c.outcome == BadSpeed) {
        EXPECT_EQ(line.option, "--turbo") << label;
        EXPECT_EQ(line.value, c.value) << label;
        continue;
      }
      EXPECT_EQ(line.path, c.path) << label;
      if (c.outcome == Plays) {
        EXPECT_EQ(line.settings.baud, c.baud) << label;
      }
    }
  }
}

TEST(TurboSpeedList, NamesEverySpeedInOrder) {
  EXPECT_EQ(TurboSpeedList(), "4000, 5000, 6000, 7000, 8000, 9000, 10000");
}

}  // namespace
