#pragma once
// The command line, read once into one value:
//   qelcsave [OPTIONS] FILE [RATE [VOLUME]]
//   qelsave --decode IN [OPTIONS] FILE [OPTIONS]
//   qelsave --record OUT [OPTIONS]
//   qelbsave --check [OPTIONS]
// The options are the words before FILE that begin with '-' ("-" alone is
// FILE), up to "--"; FILE and the two words after it that are present are
// taken by position (later words are ignored). --turbo takes the word after
// it as its SPEED when that word is all digits, so that "--turbo FILE" plays
// at the default speed. --decode takes no RATE or
// VOLUME: options may follow its FILE, and any other word after it is
// refused.
#include <string>

#include "cli/recording_target.h"
#include "cli/run_target.h"
#include "synth/signal_settings.h"
#include "tape/tape_mode.h"

enum class CommandOutcome {
  Run,            // play or export FILE
  Record,         // --record OUT: no FILE
  Decode,         // --decode IN: FILE is the CAS image to make
  ListDevices,    // --list-devices: FILE and the words after it are not read
  Help,           // -h, --help
  Version,        // -V, --version
  UnknownOption,  // a word that begins with '-' and names no option
  MissingValue,   // the last word is an option that takes a value
  BadValue,       // a value the option does not accept, or one given to a flag
  NoFile,         // no word for FILE
  BadVolume,      // VOLUME is not a plain number from 0 to 30
  BadRate,        // RATE is not 1, 2 or a plain number from 150 to 9600
  StrayWord,      // a word after --decode's FILE that is no option: value
  BadTurboSpeed,  // --turbo's SPEED is none of TurboSpeeds: value
  CheckTakesNo,   // --check with FILE or an option it has no use for: option ("FILE" for FILE)
};

struct CommandLine {
  CommandOutcome outcome = CommandOutcome::Run;
  // UnknownOption, MissingValue, BadValue: the option at fault, as named in
  // its word; BadValue: the value refused; StrayWord: the word.
  std::string option;
  std::string value;
  TapeMode mode = Save;   // from the program's own file name
  std::string path;       // FILE
  bool romImage = false;  // --rom: FILE is a cartridge ROM image whatever its name
  // Baud and volume from RATE and VOLUME, the polarity from --invert and the
  // pause from --pause SECONDS, to the millisecond; the sample rate is the
  // device's or the WAV file's, 0 here.
  SignalSettings settings;
  RunTarget target;
  bool list = false;  // --list: FILE's contents are printed, not played
  // --turbo: the turbo blocks' speed (one of TurboSpeeds), 0 without it.
  // With it the settings' baud is BiosTurboBaud whatever RATE says.
  uint32_t turboSpeed = 0;
  // --check: the setup check's tape (formats/check_layout.h) instead of
  // FILE, at its checker's baud.
  bool check = false;
  RecordingTarget recording;  // Record, Decode: the way back
};

// Reads the whole command line. The options are read in order; the first
// that ends the run (--help, --version, a fault) stops the reading, and the
// value keeps what was read before it (a WAV file on standard output moves
// the texts to standard error even then). With the options taken, FILE must
// be there; then the volume is checked, then the rate.
CommandLine ReadCommandLine(int argumentCount, char** arguments);

// The speeds --turbo takes, as its refusal lists them: "4000, 5000, ...".
std::string TurboSpeedList();
