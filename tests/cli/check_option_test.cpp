// --check: a run without FILE at the checker's baud, with the options of a
// play; FILE or an option that names another input or the way back is
// refused, naming it; --volume sets the volume that VOLUME after FILE
// overrides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/support/command_words.h"

namespace {

constexpr CommandOutcome Plays = CommandOutcome::Run;
constexpr CommandOutcome Refused = CommandOutcome::CheckTakesNo;

struct CheckCase {
  std::vector<std::string> words;  // after the program's name
  CommandOutcome outcome;
  bool check;
  std::string option;  // Refused: what is named
  int8_t volume;       // Plays: the settings' volume
};

const CheckCase CheckCases[] = {
    {{"--check"}, Plays, true, "", 10},
    {{"--check", "--invert", "--wav", "c.wav", "--sample-rate", "44100"}, Plays, true, "", 10},
    {{"--check", "--volume", "25"}, Plays, true, "", 25},
    {{"--volume=0", "--check"}, Plays, true, "", 0},
    {{"--check", "--list"}, Plays, true, "", 10},
    {{"--check", "--volume", "31"}, CommandOutcome::BadVolume, true, "", 0},
    {{"--check", "game.bin"}, Refused, true, "FILE", 0},
    {{"--check", "--", "game.bin"}, Refused, true, "FILE", 0},
    {{"--check", "-"}, Refused, true, "FILE", 0},  // standard input is a FILE too
    {{"--check", "--turbo"}, Refused, true, "--turbo", 0},
    {{"--turbo", "8000", "--check"}, Refused, true, "--turbo", 0},
    {{"--check", "--rom"}, Refused, true, "--rom", 0},
    {{"--check", "--record", "out.cas"}, Refused, true, "--record", 0},
    {{"--decode", "in.wav", "out.cas", "--check"}, Refused, true, "--decode", 0},
    {{"--check", "--extract", "dir"}, Refused, true, "--extract", 0},
    {{"--check", "--extract", "dir", "f"}, Refused, true, "--extract", 0},  // the first named
    // Without --check, --volume is VOLUME's default, and VOLUME wins.
    {{"--volume", "20", "f"}, Plays, false, "", 20},
    {{"--volume", "20", "f", "1", "5"}, Plays, false, "", 5},
    {{"--volume", "x", "f"}, CommandOutcome::BadVolume, false, "", 0},
};

TEST(CheckOption, RunsWithoutFileAndRefusesWhatItHasNoUseFor) {
  for (const CheckCase& c : CheckCases) {
    SCOPED_TRACE(Joined(c.words));
    const CommandLine line = ReadWords("qelbsave", c.words);
    EXPECT_EQ(line.outcome, c.outcome);
    EXPECT_EQ(line.check, c.check);
    if (c.outcome == Refused) {
      EXPECT_EQ(line.option, c.option);
    }
    if (c.outcome != Plays) continue;
    EXPECT_EQ(line.settings.volume, c.volume);
    // The checker loads at 1200 baud.
    if (c.check) {
      EXPECT_EQ(line.settings.baud, 1200);
      EXPECT_TRUE(line.path.empty());
    }
  }
}

}  // namespace
