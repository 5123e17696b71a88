#pragma once
#include <cstdint>
#include <string>

// The options of a run: the words before FILE that begin with '-'. ReadOptions
// first puts every one back to its default, so each call reads one command
// line alone. --invert sets InvertedPolarity and --pause SECONDS FilePauseMs, to
// the millisecond (synth/signal_settings.h); --device NAME sets DeviceChoice
// (output/device_choice.h).
extern std::string WavPath;         // --wav OUT, -o OUT: empty plays; "-" is standard output
extern uint32_t WavSampleRate;      // --sample-rate HZ: one of RateCandidates
extern bool ListDevices;            // --list-devices

constexpr uint32_t DefaultWavSampleRate = 48000;

enum class OptionsOutcome {
  Run,            // play FILE (or list the devices)
  Help,           // --help
  Version,        // --version
  UnknownOption,  // a word that begins with '-' and names no option
  MissingValue,   // the last word is an option that takes a value
  BadValue,       // a value the option does not accept, or one given to a flag
};

struct OptionsRead {
  OptionsOutcome outcome;
  int fileWord;        // Run: where FILE is (argumentCount when there is none)
  std::string option;  // otherwise the option at fault, as named in its word
  std::string value;   // BadValue: the value refused
};

// Reads the options from arguments[1] on, up to the first word that is not an
// option ("-" alone is one) or past "--". The first option that ends the run
// (--help, --version, a fault) stops the reading.
OptionsRead ReadOptions(int argumentCount, char** arguments);
