// The options of the command line: what each takes into the run's value,
// where FILE is after them, and the options that end the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/command_line.h"
#include "tests/support/command_words.h"

namespace {

// What the options put into the run's value.
struct Taken {
  std::string wav;
  uint32_t sampleRate;
  std::string device;
  uint32_t pause;
  bool inverted;
  bool rom = false;  // --rom: FILE is a ROM image whatever its name
};

const Taken Defaults{"", 48000, "", 2000, false};

void ExpectTaken(const CommandLine& line, const Taken& expected, const std::string& label) {
  EXPECT_EQ(line.target.wavPath, expected.wav) << label;
  EXPECT_EQ(line.target.wavSampleRate, expected.sampleRate) << label;
  EXPECT_EQ(line.target.device, expected.device) << label;
  EXPECT_EQ(line.settings.pauseMs, expected.pause) << label;
  EXPECT_EQ(line.settings.inverted, expected.inverted) << label;
  EXPECT_EQ(line.romImage, expected.rom) << label;
}

// ---- options that are taken: what they set, and where FILE is ----

constexpr CommandOutcome Run = CommandOutcome::Run;
constexpr CommandOutcome NoFile = CommandOutcome::NoFile;

struct TakenCase {
  std::vector<std::string> words;  // after the program's name
  CommandOutcome outcome;
  std::string path;  // FILE, when the outcome has one
  Taken taken;
};

const TakenCase TakenCases[] = {
    // no option: FILE right after the name, everything at its default
    {{"GAME.BAS"}, Run, "GAME.BAS", Defaults},
    {{"GAME.BAS", "2", "20"}, Run, "GAME.BAS", Defaults},
    {{}, NoFile, "", Defaults},  // no word at all
    {{"--wav", "out.wav", "f"}, Run, "f", {"out.wav", 48000, "", 2000, false}},
    {{"--wav=out.wav", "f"}, Run, "f", {"out.wav", 48000, "", 2000, false}},
    {{"-o", "out.wav", "f"}, Run, "f", {"out.wav", 48000, "", 2000, false}},
    {{"-oout.wav", "f"}, Run, "f", {"out.wav", 48000, "", 2000, false}},
    {{"-o", "-", "f"}, Run, "f", {"-", 48000, "", 2000, false}},    // standard output
    {{"-o", "--", "f"}, Run, "f", {"--", 48000, "", 2000, false}},  // a value is taken as it is
    {{"--wav", "a", "--wav", "b", "f"}, Run, "f", {"b", 48000, "", 2000, false}},  // last wins
    {{"--sample-rate", "44100", "f"}, Run, "f", {"", 44100, "", 2000, false}},
    {{"--sample-rate=8000", "f"}, Run, "f", {"", 8000, "", 2000, false}},
    {{"--sample-rate", "32000", "f"}, Run, "f", {"", 32000, "", 2000, false}},
    {{"--sample-rate", "16000", "f"}, Run, "f", {"", 16000, "", 2000, false}},
    {{"--sample-rate", "048000", "f"}, Run, "f", {"", 48000, "", 2000, false}},  // leading zero
    {{"--device", "hw:1,0", "f"}, Run, "f", {"", 48000, "hw:1,0", 2000, false}},
    {{"--device=2", "f"}, Run, "f", {"", 48000, "2", 2000, false}},
    {{"--device", "-x", "f"}, Run, "f", {"", 48000, "-x", 2000, false}},  // any non-empty name
    {{"--list-devices"}, CommandOutcome::ListDevices, "", Defaults},      // needs no FILE
    // nor reads the words after it
    {{"--list-devices", "f", "3", "31"}, CommandOutcome::ListDevices, "", Defaults},
    {{"--invert", "f"}, Run, "f", {"", 48000, "", 2000, true}},
    {{"--rom", "GAME.BIN"}, Run, "GAME.BIN", {"", 48000, "", 2000, false, true}},
    {{"--pause", "0", "f"}, Run, "f", {"", 48000, "", 0, false}},
    {{"--pause", "1.5", "f"}, Run, "f", {"", 48000, "", 1500, false}},
    {{"--pause", "0.25", "f"}, Run, "f", {"", 48000, "", 250, false}},
    {{"--pause", "2.001", "f"}, Run, "f", {"", 48000, "", 2001, false}},
    {{"--pause=3600", "f"}, Run, "f", {"", 48000, "", 3600000, false}},  // the longest
    {{"--pause", "3600.000", "f"}, Run, "f", {"", 48000, "", 3600000, false}},
    {{"--invert", "-o", "w", "--pause", "1", "--device", "d", "--sample-rate", "44100", "f"},
     Run,
     "f",
     {"w", 44100, "d", 1000, true}},
    // "--" ends the options: a FILE that begins with '-'
    {{"--", "-x"}, Run, "-x", Defaults},
    {{"--invert", "--", "--help"}, Run, "--help", {"", 48000, "", 2000, true}},
    {{"--"}, NoFile, "", Defaults},                             // and then no FILE
    {{"-", "2"}, Run, "-", Defaults},                           // "-" alone is FILE
    {{"", "--invert"}, CommandOutcome::BadRate, "", Defaults},  // so is an empty word
    // after FILE every word is positional, options or not: "--invert" is a rate
    {{"f", "--invert"}, CommandOutcome::BadRate, "f", Defaults},
    {{"f", "2", "20", "--help", "--bogus"}, Run, "f", Defaults},
    {{"./-x"}, Run, "./-x", Defaults},
};

TEST(ReadCommandLine, TakesEachOptionIntoTheValue) {
  for (const TakenCase& c : TakenCases) {
    const std::string label = Joined(c.words);
    const CommandLine line = ReadWords("qelcsave", c.words);
    EXPECT_EQ(line.outcome, c.outcome) << label;
    EXPECT_EQ(line.path, c.path) << label;
    ExpectTaken(line, c.taken, label);
  }
}

TEST(ReadCommandLine, StartsEveryReadFromTheDefaults) {
  const CommandLine all = ReadWords("qelcsave", {"--invert", "-o", "w", "--pause", "1", "--device",
                                                 "d", "--sample-rate", "8000", "f"});
  ASSERT_TRUE(all.settings.inverted);
  ExpectTaken(ReadWords("qelcsave", {"f"}), Defaults, "after a read with every option");
}

// --list is a run of FILE that prints its contents: FILE, RATE and the
// options are read as for a play; without it nothing is listed.
TEST(ReadCommandLine, TakesTheList) {
  const CommandLine listed = ReadWords("qelcsave", {"--list", "--pause", "1", "f", "2"});
  EXPECT_EQ(listed.outcome, CommandOutcome::Run);
  EXPECT_TRUE(listed.list);
  EXPECT_EQ(listed.path, "f");
  EXPECT_EQ(listed.settings.baud, 2400);
  EXPECT_EQ(listed.settings.pauseMs, 1000u);
  EXPECT_FALSE(ReadWords("qelcsave", {"f"}).list);
  EXPECT_EQ(ReadWords("qelcsave", {"--list"}).outcome, CommandOutcome::NoFile);
  EXPECT_EQ(ReadWords("qelcsave", {"--list", "f", "3"}).outcome, CommandOutcome::BadRate);
  EXPECT_EQ(ReadWords("qelcsave", {"f", "--list"}).outcome,
            CommandOutcome::BadRate);  // after FILE, a rate
}

// --start N: the number as given; 1 (the whole tape) without it.
TEST(ReadCommandLine, TakesTheStartNumber) {
  const struct {
    std::vector<std::string> words;
    uint32_t startAt;
  } cases[] = {
      {{"f"}, 1},
      {{"--start", "2", "f"}, 2},
      {{"--start=0003", "f"}, 3},
      {{"--start", "4294967295", "f"}, 4294967295u},  // the largest; past any tape's end
  };
  for (const auto& c : cases) {
    const CommandLine line = ReadWords("qelcsave", c.words);
    EXPECT_EQ(line.outcome, CommandOutcome::Run) << Joined(c.words);
    EXPECT_EQ(line.target.startAt, c.startAt) << Joined(c.words);
  }
}

// The way back: where the recording comes from and what it makes.
TEST(ReadCommandLine, TakesTheWayBack) {
  const struct {
    std::vector<std::string> words;
    CommandOutcome outcome;
    RecordingTarget taken;
    std::string device;
  } cases[] = {
      // live: no FILE is read, the words after the options are not looked at
      {{"--record", "out.cas"}, CommandOutcome::Record, {"out.cas", "", "", false, 5000, 0}, ""},
      {{"--record=out.cas", "--device", "hw:1", "x", "y"},
       CommandOutcome::Record,
       {"out.cas", "", "", false, 5000, 0},
       "hw:1"},
      {{"--extract", "dir", "--force", "--record-silence", "2.5", "--record", "o.cas"},
       CommandOutcome::Record,
       {"o.cas", "", "dir", true, 2500, 0},
       ""},
      // from a file: FILE is the CAS image made, and options may follow it
      {{"--decode", "in.wav", "out.cas"},
       CommandOutcome::Decode,
       {"out.cas", "in.wav", "", false, 5000, 0},
       ""},
      {{"--decode", "in.wav", "out.cas", "--extract", "dir", "--force"},
       CommandOutcome::Decode,
       {"out.cas", "in.wav", "dir", true, 5000, 0},
       ""},
      {{"--force", "--decode", "in.wav", "--extract=dir", "out.cas", "--channel", "1"},
       CommandOutcome::Decode,
       {"out.cas", "in.wav", "dir", true, 5000, 1},
       ""},
      {{"--channel", "2", "--decode", "in.wav", "--", "-out.cas"},
       CommandOutcome::Decode,
       {"-out.cas", "in.wav", "", false, 5000, 2},
       ""},
      // no CAS image to make
      {{"--decode", "in.wav"}, CommandOutcome::NoFile, {"", "in.wav", "", false, 5000, 0}, ""},
  };
  for (const auto& c : cases) {
    const std::string label = Joined(c.words);
    const CommandLine line = ReadWords("qelcsave", c.words);
    EXPECT_EQ(line.outcome, c.outcome) << label;
    EXPECT_EQ(line.recording.casPath, c.taken.casPath) << label;
    EXPECT_EQ(line.recording.recording, c.taken.recording) << label;
    EXPECT_EQ(line.recording.extractDir, c.taken.extractDir) << label;
    EXPECT_EQ(line.recording.force, c.taken.force) << label;
    EXPECT_EQ(line.recording.silenceMs, c.taken.silenceMs) << label;
    EXPECT_EQ(line.recording.channel, c.taken.channel) << label;
    EXPECT_EQ(line.target.device, c.device) << label;
  }
}

// ---- options that end the run ----

struct EndCase {
  std::vector<std::string> words;
  CommandOutcome outcome;
  std::string option;  // as the message names it
  std::string value;
};

const EndCase EndCases[] = {
    {{"--help"}, CommandOutcome::Help, "--help", ""},
    {{"--version"}, CommandOutcome::Version, "--version", ""},
    {{"--help", "--bogus"}, CommandOutcome::Help, "--help", ""},  // the first decides
    {{"--version", "--help"}, CommandOutcome::Version, "--version", ""},
    {{"--invert", "--help", "f"}, CommandOutcome::Help, "--help", ""},
    {{"-h"}, CommandOutcome::Help, "-h", ""},  // the short names
    {{"-V", "--bogus"}, CommandOutcome::Version, "-V", ""},
    {{"--invert", "-h", "f"}, CommandOutcome::Help, "-h", ""},
    // unknown options
    {{"--bogus", "f"}, CommandOutcome::UnknownOption, "--bogus", ""},
    {{"--bogus=1", "f"}, CommandOutcome::UnknownOption, "--bogus", ""},
    {{"-x"}, CommandOutcome::UnknownOption, "-x", ""},
    {{"-xyz"}, CommandOutcome::UnknownOption, "-x", ""},
    {{"--inv", "f"}, CommandOutcome::UnknownOption, "--inv", ""},  // no abbreviations
    {{"--INVERT", "f"}, CommandOutcome::UnknownOption, "--INVERT", ""},
    {{"-invert", "f"}, CommandOutcome::UnknownOption, "-i", ""},  // one dash: short options
    {{"---", "f"}, CommandOutcome::UnknownOption, "---", ""},
    {{"--=x", "f"}, CommandOutcome::UnknownOption, "--", ""},
    {{"-v"}, CommandOutcome::UnknownOption, "-v", ""},  // -V only
    {{"-H"}, CommandOutcome::UnknownOption, "-H", ""},
    {{"--bogus", "--help"}, CommandOutcome::UnknownOption, "--bogus", ""},
    {{"-2", "f"}, CommandOutcome::UnknownOption, "-2", ""},
    // a missing value: the option is the last word
    {{"--wav"}, CommandOutcome::MissingValue, "--wav", ""},
    {{"-o"}, CommandOutcome::MissingValue, "-o", ""},
    {{"--sample-rate"}, CommandOutcome::MissingValue, "--sample-rate", ""},
    {{"--device"}, CommandOutcome::MissingValue, "--device", ""},
    {{"--invert", "--pause"}, CommandOutcome::MissingValue, "--pause", ""},
    // values an option refuses
    {{"--wav", "", "f"}, CommandOutcome::BadValue, "--wav", ""},
    {{"--wav=", "f"}, CommandOutcome::BadValue, "--wav", ""},
    {{"--rom=yes", "f"}, CommandOutcome::BadValue, "--rom", "yes"},  // a flag takes no value
    {{"--device", "", "f"}, CommandOutcome::BadValue, "--device", ""},
    {{"--sample-rate", "22050", "f"}, CommandOutcome::BadValue, "--sample-rate", "22050"},
    {{"--sample-rate", "48000Hz", "f"}, CommandOutcome::BadValue, "--sample-rate", "48000Hz"},
    {{"--sample-rate", " 48000", "f"}, CommandOutcome::BadValue, "--sample-rate", " 48000"},
    {{"--sample-rate", "+48000", "f"}, CommandOutcome::BadValue, "--sample-rate", "+48000"},
    {{"--sample-rate", "-48000", "f"}, CommandOutcome::BadValue, "--sample-rate", "-48000"},
    {{"--sample-rate", "", "f"}, CommandOutcome::BadValue, "--sample-rate", ""},
    // 48000 plus 2^32: not 48000 again
    {{"--sample-rate", "4295015296", "f"}, CommandOutcome::BadValue, "--sample-rate", "4295015296"},
    {{"--pause", "-1", "f"}, CommandOutcome::BadValue, "--pause", "-1"},
    {{"--pause", "3600.001", "f"}, CommandOutcome::BadValue, "--pause", "3600.001"},
    {{"--pause", "3601", "f"}, CommandOutcome::BadValue, "--pause", "3601"},
    {{"--pause", "1.2345", "f"}, CommandOutcome::BadValue, "--pause", "1.2345"},  // below 1 ms
    {{"--pause", ".5", "f"}, CommandOutcome::BadValue, "--pause", ".5"},
    {{"--pause", "1.", "f"}, CommandOutcome::BadValue, "--pause", "1."},
    {{"--pause", "1,5", "f"}, CommandOutcome::BadValue, "--pause", "1,5"},
    {{"--pause", "1.5.0", "f"}, CommandOutcome::BadValue, "--pause", "1.5.0"},
    {{"--pause", "2s", "f"}, CommandOutcome::BadValue, "--pause", "2s"},
    {{"--pause", "", "f"}, CommandOutcome::BadValue, "--pause", ""},
    {{"--pause", "99999999999999999999", "f"},
     CommandOutcome::BadValue,
     "--pause",
     "99999999999999999999"},
    {{"--start", "0", "f"}, CommandOutcome::BadValue, "--start", "0"},  // files count from 1
    {{"--start", "x", "f"}, CommandOutcome::BadValue, "--start", "x"},
    {{"--start", "+2", "f"}, CommandOutcome::BadValue, "--start", "+2"},
    {{"--start", "", "f"}, CommandOutcome::BadValue, "--start", ""},
    // 2 plus 2^32: not file 2
    {{"--start", "4294967298", "f"}, CommandOutcome::BadValue, "--start", "4294967298"},
    {{"--start"}, CommandOutcome::MissingValue, "--start", ""},
    // a value given to an option that takes none
    {{"--invert=yes", "f"}, CommandOutcome::BadValue, "--invert", "yes"},
    {{"--help=", "f"}, CommandOutcome::BadValue, "--help", ""},
    {{"-hx", "f"}, CommandOutcome::BadValue, "-h", "x"},
    {{"-V1"}, CommandOutcome::BadValue, "-V", "1"},
    {{"--list-devices=1"}, CommandOutcome::BadValue, "--list-devices", "1"},
    {{"--list=1", "f"}, CommandOutcome::BadValue, "--list", "1"},
    {{"--lis", "f"}, CommandOutcome::UnknownOption, "--lis", ""},
    // the way back takes one source, and values it can use
    {{"--record", "a.cas", "--decode", "b.wav", "c.cas"},
     CommandOutcome::BadValue,
     "--decode",
     "b.wav"},
    {{"--decode", "b.wav", "--record", "a.cas"}, CommandOutcome::BadValue, "--record", "a.cas"},
    {{"--record="}, CommandOutcome::BadValue, "--record", ""},
    {{"--record-silence", "0", "--record", "a"}, CommandOutcome::BadValue, "--record-silence", "0"},
    {{"--record-silence", "1.2345", "--record", "a"},
     CommandOutcome::BadValue,
     "--record-silence",
     "1.2345"},
    {{"--channel", "0", "--decode", "b", "c"}, CommandOutcome::BadValue, "--channel", "0"},
    {{"--channel", "9", "--decode", "b", "c"}, CommandOutcome::BadValue, "--channel", "9"},
    {{"--force=1", "--record", "a"}, CommandOutcome::BadValue, "--force", "1"},
    // --decode takes no RATE or VOLUME: a word after its FILE is a mistake
    {{"--decode", "b.wav", "c.cas", "bogus"}, CommandOutcome::StrayWord, "", "bogus"},
    {{"--decode", "b.wav", "c.cas", "--force", "2"}, CommandOutcome::StrayWord, "", "2"},
    {{"--decode", "b.wav", "--", "c.cas", "d.cas"}, CommandOutcome::StrayWord, "", "d.cas"},
    {{"--decode", "b.wav", "c.cas", "--bogus"}, CommandOutcome::UnknownOption, "--bogus", ""},
    {{"--record"}, CommandOutcome::MissingValue, "--record", ""},
};

TEST(ReadCommandLine, EndsAtHelpVersionAndFaults) {
  for (const EndCase& c : EndCases) {
    const std::string label = Joined(c.words);
    const CommandLine line = ReadWords("qelcsave", c.words);
    EXPECT_EQ(line.outcome, c.outcome) << label;
    EXPECT_EQ(line.option, c.option) << label;
    EXPECT_EQ(line.value, c.value) << label;
  }
}

// A refused value leaves the option's setting at its default; what was read
// before the fault stays (a WAV file on standard output sends the fault's
// message to standard error).
TEST(ReadCommandLine, KeepsTheDefaultOfARefusedValue) {
  EXPECT_EQ(ReadWords("qelcsave", {"--sample-rate", "22050", "f"}).target.wavSampleRate,
            DefaultWavSampleRate);
  EXPECT_EQ(ReadWords("qelcsave", {"--pause", "3601", "f"}).settings.pauseMs, DefaultFilePauseMs);
  const CommandLine faulty = ReadWords("qelcsave", {"-o", "-", "--bogus", "f"});
  EXPECT_EQ(faulty.outcome, CommandOutcome::UnknownOption);
  EXPECT_EQ(faulty.target.wavPath, "-");
}

}  // namespace
