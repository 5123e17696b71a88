#include "driver/options.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

#include "driver/plain_number.h"
#include "output/device_choice.h"
#include "output/port_open.h"
#include "synth/settings.h"

std::string WavPath;
uint32_t WavSampleRate = DefaultWavSampleRate;
bool ListDevices = false;

// The same words on every system, in the form most command lines use: "--name
// VALUE" or "--name=VALUE", "-o VALUE" or "-oVALUE", "--" ends the options.
// Written here rather than taken from getopt_long: glibc's and mingw-w64's
// differ in how they report faults (a value given to a flag is an unknown
// option to one, a missing value to the other), and glibc's takes
// abbreviations that the Windows build would refuse.
namespace {

constexpr char OptionMark = '-';
constexpr char LongMark[] = "--";
constexpr size_t LongMarkLength = sizeof LongMark - 1;
constexpr char ValueMark = '=';
constexpr char NoShortName = '\0';

constexpr int64_t DecimalBase = 10;
// A pause to the millisecond: "1.5", "0.25", "2.000".
constexpr char DecimalPoint = '.';
constexpr size_t PauseFractionDigits = 3;
constexpr uint32_t MillisecondsPerSecond = 1000;
// An hour is more than any loader needs, and its samples still fit in 32 bits
// at 48000 Hz.
constexpr uint32_t MaxPauseMilliseconds = 3600 * MillisecondsPerSecond;

OptionsOutcome TakeWav(const char* value) {
  if (*value == '\0') return OptionsOutcome::BadValue;
  WavPath = value;
  return OptionsOutcome::Run;
}

OptionsOutcome TakeSampleRate(const char* value) {
  const std::optional<int64_t> rate = ReadDigits(value);
  if (!rate || std::find(std::begin(RateCandidates), std::end(RateCandidates), *rate) ==
                   std::end(RateCandidates)) {
    return OptionsOutcome::BadValue;
  }
  WavSampleRate = static_cast<uint32_t>(*rate);
  return OptionsOutcome::Run;
}

OptionsOutcome TakeDevice(const char* value) {
  if (*value == '\0') return OptionsOutcome::BadValue;
  DeviceChoice = value;
  return OptionsOutcome::Run;
}

OptionsOutcome TakeListDevices(const char*) {
  ListDevices = true;
  return OptionsOutcome::Run;
}

OptionsOutcome TakeInvert(const char*) {
  InvertedPolarity = true;
  return OptionsOutcome::Run;
}

// Whole seconds, then at most three decimals.
OptionsOutcome TakePause(const char* value) {
  const char* point = std::strchr(value, DecimalPoint);
  const std::string_view whole = point ? std::string_view(value, point) : std::string_view(value);
  const std::optional<int64_t> seconds = ReadDigits(whole);
  if (!seconds) return OptionsOutcome::BadValue;
  int64_t milliseconds = *seconds * MillisecondsPerSecond;
  if (point) {
    const std::string_view fraction = point + 1;
    std::optional<int64_t> part = ReadDigits(fraction);
    if (!part || fraction.size() > PauseFractionDigits) return OptionsOutcome::BadValue;
    for (size_t i = fraction.size(); i < PauseFractionDigits; ++i) *part *= DecimalBase;
    milliseconds += *part;
  }
  if (milliseconds > MaxPauseMilliseconds) return OptionsOutcome::BadValue;
  FilePauseMs = static_cast<uint32_t>(milliseconds);
  return OptionsOutcome::Run;
}

OptionsOutcome TakeHelp(const char*) { return OptionsOutcome::Help; }
OptionsOutcome TakeVersion(const char*) { return OptionsOutcome::Version; }

struct OptionEntry {
  const char* longName;  // after "--"
  char shortName;        // after "-"
  bool takesValue;
  OptionsOutcome (*take)(const char* value);  // a flag's value is empty
};

const OptionEntry Options[] = {
    {"wav", 'o', true, TakeWav},
    {"sample-rate", NoShortName, true, TakeSampleRate},
    {"device", NoShortName, true, TakeDevice},
    {"list-devices", NoShortName, false, TakeListDevices},
    {"invert", NoShortName, false, TakeInvert},
    {"pause", NoShortName, true, TakePause},
    {"help", NoShortName, false, TakeHelp},
    {"version", NoShortName, false, TakeVersion},
};

void SetDefaults() {
  WavPath.clear();
  WavSampleRate = DefaultWavSampleRate;
  DeviceChoice.clear();
  ListDevices = false;
  FilePauseMs = DefaultFilePauseMs;
  InvertedPolarity = false;
}

const OptionEntry* FindLong(const std::string& name) {
  for (const OptionEntry& entry : Options) {
    if (name == entry.longName) return &entry;
  }
  return nullptr;
}

const OptionEntry* FindShort(char name) {
  for (const OptionEntry& entry : Options) {
    if (entry.shortName != NoShortName && name == entry.shortName) return &entry;
  }
  return nullptr;
}

}  // namespace

OptionsRead ReadOptions(int argumentCount, char** arguments) {
  SetDefaults();
  int word = 1;
  while (word < argumentCount) {
    const std::string text = arguments[word];
    if (text.size() < 2 || text[0] != OptionMark) break;  // FILE, "-" among them
    ++word;
    if (text == LongMark) break;

    // The option's name as its word gives it, and a value joined to it.
    const OptionEntry* entry = nullptr;
    std::string named;
    const char* joined = nullptr;
    if (text.compare(0, LongMarkLength, LongMark) == 0) {
      const size_t mark = text.find(ValueMark);
      named = text.substr(0, mark);
      entry = FindLong(named.substr(LongMarkLength));
      if (mark != std::string::npos) joined = arguments[word - 1] + mark + 1;
    } else {
      named = text.substr(0, 2);
      entry = FindShort(text[1]);
      if (text.size() > 2) joined = arguments[word - 1] + 2;
    }
    if (!entry) return {OptionsOutcome::UnknownOption, word, named, ""};

    const char* value = "";
    if (entry->takesValue && joined) {
      value = joined;
    } else if (entry->takesValue) {
      if (word == argumentCount) return {OptionsOutcome::MissingValue, word, named, ""};
      value = arguments[word++];
    } else if (joined) {
      return {OptionsOutcome::BadValue, word, named, joined};
    }
    const OptionsOutcome outcome = entry->take(value);
    if (outcome != OptionsOutcome::Run) return {outcome, word, named, value};
  }
  return {OptionsOutcome::Run, word, "", ""};
}
