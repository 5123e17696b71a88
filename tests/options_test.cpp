#include "driver/options.h"
#include "output/device_choice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/signal_settings.h"

namespace {

// Reads the options of a command line: the program's name, then words.
OptionsRead Read(std::vector<std::string> words) {
  words.insert(words.begin(), "qelcsave");
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  return ReadOptions(static_cast<int>(words.size()), pointers.data());
}

// What a run's globals hold after its options.
struct Globals {
  std::string wav;
  uint32_t sampleRate;
  std::string device;
  bool listDevices;
  uint32_t pause;
  bool inverted;
};

Globals Now() {
  return {WavPath, WavSampleRate, DeviceChoice, ListDevices, FilePauseMs, InvertedPolarity};
}

const Globals Defaults{"", 48000, "", false, 2000, false};

void ExpectGlobals(const Globals& expected, const std::string& label) {
  const Globals now = Now();
  EXPECT_EQ(now.wav, expected.wav) << label;
  EXPECT_EQ(now.sampleRate, expected.sampleRate) << label;
  EXPECT_EQ(now.device, expected.device) << label;
  EXPECT_EQ(now.listDevices, expected.listDevices) << label;
  EXPECT_EQ(now.pause, expected.pause) << label;
  EXPECT_EQ(now.inverted, expected.inverted) << label;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += "[" + w + "]";
  return text;
}

// ---- options that are taken: the globals they set, and where FILE is ----

struct TakenCase {
  std::vector<std::string> words;  // after the program's name
  int fileWord;
  Globals globals;
};

const TakenCase TakenCases[] = {
    // no option: FILE right after the name, everything at its default
    {{"GAME.BAS"}, 1, Defaults},
    {{"GAME.BAS", "2", "20"}, 1, Defaults},
    {{}, 1, Defaults},                                           // no word at all
    {{"--wav", "out.wav", "f"}, 3, {"out.wav", 48000, "", false, 2000, false}},
    {{"--wav=out.wav", "f"}, 2, {"out.wav", 48000, "", false, 2000, false}},
    {{"-o", "out.wav", "f"}, 3, {"out.wav", 48000, "", false, 2000, false}},
    {{"-oout.wav", "f"}, 2, {"out.wav", 48000, "", false, 2000, false}},
    {{"-o", "-", "f"}, 3, {"-", 48000, "", false, 2000, false}},   // standard output
    {{"-o", "--", "f"}, 3, {"--", 48000, "", false, 2000, false}}, // a value is taken as it is
    {{"--wav", "a", "--wav", "b", "f"}, 5, {"b", 48000, "", false, 2000, false}},  // last wins
    {{"--sample-rate", "44100", "f"}, 3, {"", 44100, "", false, 2000, false}},
    {{"--sample-rate=8000", "f"}, 2, {"", 8000, "", false, 2000, false}},
    {{"--sample-rate", "32000", "f"}, 3, {"", 32000, "", false, 2000, false}},
    {{"--sample-rate", "16000", "f"}, 3, {"", 16000, "", false, 2000, false}},
    {{"--sample-rate", "048000", "f"}, 3, {"", 48000, "", false, 2000, false}},  // leading zero
    {{"--device", "hw:1,0", "f"}, 3, {"", 48000, "hw:1,0", false, 2000, false}},
    {{"--device=2", "f"}, 2, {"", 48000, "2", false, 2000, false}},
    {{"--device", "-x", "f"}, 3, {"", 48000, "-x", false, 2000, false}},  // any non-empty name
    {{"--list-devices"}, 2, {"", 48000, "", true, 2000, false}},         // needs no FILE
    {{"--invert", "f"}, 2, {"", 48000, "", false, 2000, true}},
    {{"--pause", "0", "f"}, 3, {"", 48000, "", false, 0, false}},
    {{"--pause", "1.5", "f"}, 3, {"", 48000, "", false, 1500, false}},
    {{"--pause", "0.25", "f"}, 3, {"", 48000, "", false, 250, false}},
    {{"--pause", "2.001", "f"}, 3, {"", 48000, "", false, 2001, false}},
    {{"--pause=3600", "f"}, 2, {"", 48000, "", false, 3600000, false}},  // the longest
    {{"--pause", "3600.000", "f"}, 3, {"", 48000, "", false, 3600000, false}},
    {{"--invert", "-o", "w", "--pause", "1", "--device", "d", "--sample-rate", "44100", "f"}, 10,
     {"w", 44100, "d", false, 1000, true}},
    // "--" ends the options: a FILE that begins with '-'
    {{"--", "-x"}, 2, Defaults},
    {{"--invert", "--", "--help"}, 3, {"", 48000, "", false, 2000, true}},
    {{"--"}, 2, Defaults},                                      // and then no FILE
    {{"-", "2"}, 1, Defaults},                                  // "-" alone is FILE
    {{"", "--invert"}, 1, Defaults},                            // so is an empty word
    // after FILE every word is positional, options or not
    {{"f", "--invert"}, 1, Defaults},
    {{"f", "2", "20", "--help", "--bogus"}, 1, Defaults},
    {{"./-x"}, 1, Defaults},
};

TEST(ReadOptions, TakesEachOptionIntoItsGlobal) {
  for (const TakenCase& c : TakenCases) {
    const std::string label = Joined(c.words);
    const OptionsRead read = Read(c.words);
    EXPECT_EQ(read.outcome, OptionsOutcome::Run) << label;
    EXPECT_EQ(read.fileWord, c.fileWord) << label;
    ExpectGlobals(c.globals, label);
  }
}

TEST(ReadOptions, StartsEveryReadFromTheDefaults) {
  Read({"--invert", "-o", "w", "--pause", "1", "--device", "d", "--list-devices",
        "--sample-rate", "8000", "f"});
  ASSERT_TRUE(InvertedPolarity);
  Read({"f"});
  ExpectGlobals(Defaults, "after a read with every option");
}

// ---- options that end the run ----

struct EndCase {
  std::vector<std::string> words;
  OptionsOutcome outcome;
  std::string option;  // as the message names it
  std::string value;
};

const EndCase EndCases[] = {
    {{"--help"}, OptionsOutcome::Help, "--help", ""},
    {{"--version"}, OptionsOutcome::Version, "--version", ""},
    {{"--help", "--bogus"}, OptionsOutcome::Help, "--help", ""},      // the first decides
    {{"--version", "--help"}, OptionsOutcome::Version, "--version", ""},
    {{"--invert", "--help", "f"}, OptionsOutcome::Help, "--help", ""},
    // unknown options
    {{"--bogus", "f"}, OptionsOutcome::UnknownOption, "--bogus", ""},
    {{"--bogus=1", "f"}, OptionsOutcome::UnknownOption, "--bogus", ""},
    {{"-x"}, OptionsOutcome::UnknownOption, "-x", ""},
    {{"-xyz"}, OptionsOutcome::UnknownOption, "-x", ""},
    {{"--inv", "f"}, OptionsOutcome::UnknownOption, "--inv", ""},     // no abbreviations
    {{"--INVERT", "f"}, OptionsOutcome::UnknownOption, "--INVERT", ""},
    {{"-invert", "f"}, OptionsOutcome::UnknownOption, "-i", ""},      // one dash: short options
    {{"---", "f"}, OptionsOutcome::UnknownOption, "---", ""},
    {{"--=x", "f"}, OptionsOutcome::UnknownOption, "--", ""},
    {{"-h"}, OptionsOutcome::UnknownOption, "-h", ""},
    {{"--bogus", "--help"}, OptionsOutcome::UnknownOption, "--bogus", ""},
    {{"-2", "f"}, OptionsOutcome::UnknownOption, "-2", ""},
    // a missing value: the option is the last word
    {{"--wav"}, OptionsOutcome::MissingValue, "--wav", ""},
    {{"-o"}, OptionsOutcome::MissingValue, "-o", ""},
    {{"--sample-rate"}, OptionsOutcome::MissingValue, "--sample-rate", ""},
    {{"--device"}, OptionsOutcome::MissingValue, "--device", ""},
    {{"--invert", "--pause"}, OptionsOutcome::MissingValue, "--pause", ""},
    // values an option refuses
    {{"--wav", "", "f"}, OptionsOutcome::BadValue, "--wav", ""},
    {{"--wav=", "f"}, OptionsOutcome::BadValue, "--wav", ""},
    {{"--device", "", "f"}, OptionsOutcome::BadValue, "--device", ""},
    {{"--sample-rate", "22050", "f"}, OptionsOutcome::BadValue, "--sample-rate", "22050"},
    {{"--sample-rate", "48000Hz", "f"}, OptionsOutcome::BadValue, "--sample-rate", "48000Hz"},
    {{"--sample-rate", " 48000", "f"}, OptionsOutcome::BadValue, "--sample-rate", " 48000"},
    {{"--sample-rate", "+48000", "f"}, OptionsOutcome::BadValue, "--sample-rate", "+48000"},
    {{"--sample-rate", "-48000", "f"}, OptionsOutcome::BadValue, "--sample-rate", "-48000"},
    {{"--sample-rate", "", "f"}, OptionsOutcome::BadValue, "--sample-rate", ""},
    // 48000 plus 2^32: not 48000 again
    {{"--sample-rate", "4295015296", "f"}, OptionsOutcome::BadValue, "--sample-rate", "4295015296"},
    {{"--pause", "-1", "f"}, OptionsOutcome::BadValue, "--pause", "-1"},
    {{"--pause", "3600.001", "f"}, OptionsOutcome::BadValue, "--pause", "3600.001"},
    {{"--pause", "3601", "f"}, OptionsOutcome::BadValue, "--pause", "3601"},
    {{"--pause", "1.2345", "f"}, OptionsOutcome::BadValue, "--pause", "1.2345"},  // below 1 ms
    {{"--pause", ".5", "f"}, OptionsOutcome::BadValue, "--pause", ".5"},
    {{"--pause", "1.", "f"}, OptionsOutcome::BadValue, "--pause", "1."},
    {{"--pause", "1,5", "f"}, OptionsOutcome::BadValue, "--pause", "1,5"},
    {{"--pause", "1.5.0", "f"}, OptionsOutcome::BadValue, "--pause", "1.5.0"},
    {{"--pause", "2s", "f"}, OptionsOutcome::BadValue, "--pause", "2s"},
    {{"--pause", "", "f"}, OptionsOutcome::BadValue, "--pause", ""},
    {{"--pause", "99999999999999999999", "f"}, OptionsOutcome::BadValue, "--pause",
     "99999999999999999999"},
    // a value given to an option that takes none
    {{"--invert=yes", "f"}, OptionsOutcome::BadValue, "--invert", "yes"},
    {{"--help=", "f"}, OptionsOutcome::BadValue, "--help", ""},
    {{"--list-devices=1"}, OptionsOutcome::BadValue, "--list-devices", "1"},
};

TEST(ReadOptions, EndsAtHelpVersionAndFaults) {
  for (const EndCase& c : EndCases) {
    const std::string label = Joined(c.words);
    const OptionsRead read = Read(c.words);
    EXPECT_EQ(read.outcome, c.outcome) << label;
    EXPECT_EQ(read.option, c.option) << label;
    EXPECT_EQ(read.value, c.value) << label;
  }
}

// A refused value leaves the option's global at its default.
TEST(ReadOptions, KeepsTheDefaultOfARefusedValue) {
  Read({"--sample-rate", "22050", "f"});
  EXPECT_EQ(WavSampleRate, DefaultWavSampleRate);
  Read({"--pause", "3601", "f"});
  EXPECT_EQ(FilePauseMs, DefaultFilePauseMs);
}

}  // namespace
