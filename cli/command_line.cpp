#include "cli/command_line.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <utility>
#include <string_view>

#include "cli/plain_number.h"
#include "cli/program_mode.h"
#include "output/port_open.h"
#include "tape/check_signal.h"
#include "tape/turbo_format.h"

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
// An hour is more than any loader needs (or any wait for the next file of a
// recording), and its samples still fit in 32 bits at 48000 Hz.
constexpr uint32_t MaxPauseMilliseconds = 3600 * MillisecondsPerSecond;

// The positional words, counted from FILE.
constexpr int RateAfterPath = 1;
constexpr int VolumeAfterPath = 2;

// The rate codes that stand for the two standard MSX rates.
constexpr int64_t RateCode1200 = 1;
constexpr int64_t RateCode2400 = 2;
constexpr int32_t Rate1200 = 1200;
constexpr int32_t Rate2400 = 2400;

// The accepted rates (bits per second) and volumes (distance of the levels
// from the centre line).
constexpr int64_t MinBaudRate = 150;
constexpr int64_t MaxBaudRate = 9600;
constexpr int64_t MinVolume = 0;
constexpr int64_t MaxVolume = 30;
// More channels than any sound file of a tape has.
constexpr int64_t MaxChannel = 8;

// The command line as read so far.
struct Reading {
  CommandLine line;
  bool listDevices = false;  // asked for; a later fault still wins
  bool record = false;       // --record
  bool decode = false;       // --decode
  bool casNamed = false;     // --decode's FILE has been read
};

bool IsVolume(const std::optional<int64_t>& word) {
  return word && *word >= MinVolume && *word <= MaxVolume;
}

// Each option's taking of its value (a flag's is empty; an optional value
// not given is nullptr): Run to read on.
using Take = CommandOutcome (*)(const char* value, Reading& reading);

CommandOutcome TakeWav(const char* value, Reading& reading) {
  if (*value == '\0') return CommandOutcome::BadValue;
  reading.line.target.wavPath = value;
  return CommandOutcome::Run;
}

CommandOutcome TakeSampleRate(const char* value, Reading& reading) {
  const std::optional<int64_t> rate = ReadDigits(value);
  if (!rate || std::find(std::begin(RateCandidates), std::end(RateCandidates), *rate) ==
                   std::end(RateCandidates)) {
    return CommandOutcome::BadValue;
  }
  reading.line.target.wavSampleRate = static_cast<uint32_t>(*rate);
  return CommandOutcome::Run;
}

CommandOutcome TakeDevice(const char* value, Reading& reading) {
  if (*value == '\0') return CommandOutcome::BadValue;
  reading.line.target.device = value;
  return CommandOutcome::Run;
}

CommandOutcome TakeListDevices(const char*, Reading& reading) {
  reading.listDevices = true;
  return CommandOutcome::Run;
}

CommandOutcome TakeList(const char*, Reading& reading) {
  reading.line.list = true;
  return CommandOutcome::Run;
}

CommandOutcome TakeRom(const char*, Reading& reading) {
  reading.line.romImage = true;
  return CommandOutcome::Run;
}

CommandOutcome TakeInvert(const char*, Reading& reading) {
  reading.line.settings.inverted = true;
  return CommandOutcome::Run;
}

// Whole seconds, then at most three decimals, to the millisecond; nothing
// for another word or one over an hour.
std::optional<uint32_t> ReadMilliseconds(const char* value) {
  const char* point = std::strchr(value, DecimalPoint);
  const std::string_view whole = point ? std::string_view(value, point) : std::string_view(value);
  const std::optional<int64_t> seconds = ReadDigits(whole);
  if (!seconds) return std::nullopt;
  int64_t milliseconds = *seconds * MillisecondsPerSecond;
  if (point) {
    const std::string_view fraction = point + 1;
    std::optional<int64_t> part = ReadDigits(fraction);
    if (!part || fraction.size() > PauseFractionDigits) return std::nullopt;
    for (size_t i = fraction.size(); i < PauseFractionDigits; ++i) *part *= DecimalBase;
    milliseconds += *part;
  }
  if (milliseconds > MaxPauseMilliseconds) return std::nullopt;
  return static_cast<uint32_t>(milliseconds);
}

CommandOutcome TakePause(const char* value, Reading& reading) {
  const std::optional<uint32_t> milliseconds = ReadMilliseconds(value);
  if (!milliseconds) return CommandOutcome::BadValue;
  reading.line.settings.pauseMs = *milliseconds;
  return CommandOutcome::Run;
}

// A file (or block) number from 1; past the tape's end is the run's to find.
CommandOutcome TakeStart(const char* value, Reading& reading) {
  const std::optional<int64_t> number = ReadDigits(value);
  if (!number || *number < 1 || *number > std::numeric_limits<uint32_t>::max()) {
    return CommandOutcome::BadValue;
  }
  reading.line.target.startAt = static_cast<uint32_t>(*number);
  return CommandOutcome::Run;
}

// The way back takes one source: the sound input or a file.
CommandOutcome TakeRecord(const char* value, Reading& reading) {
  if (*value == '\0' || reading.decode) return CommandOutcome::BadValue;
  reading.record = true;
  reading.line.recording.casPath = value;
  return CommandOutcome::Run;
}

CommandOutcome TakeDecode(const char* value, Reading& reading) {
  if (*value == '\0' || reading.record) return CommandOutcome::BadValue;
  reading.decode = true;
  reading.line.recording.recording = value;
  return CommandOutcome::Run;
}

CommandOutcome TakeExtract(const char* value, Reading& reading) {
  if (*value == '\0') return CommandOutcome::BadValue;
  reading.line.recording.extractDir = value;
  return CommandOutcome::Run;
}

CommandOutcome TakeForce(const char*, Reading& reading) {
  reading.line.recording.force = true;
  return CommandOutcome::Run;
}

CommandOutcome TakeRecordSilence(const char* value, Reading& reading) {
  const std::optional<uint32_t> milliseconds = ReadMilliseconds(value);
  if (!milliseconds || *milliseconds == 0) return CommandOutcome::BadValue;
  reading.line.recording.silenceMs = *milliseconds;
  return CommandOutcome::Run;
}

CommandOutcome TakeChannel(const char* value, Reading& reading) {
  const std::optional<int64_t> number = ReadDigits(value);
  if (!number || *number < 1 || *number > MaxChannel) return CommandOutcome::BadValue;
  reading.line.recording.channel = static_cast<uint32_t>(*number);
  return CommandOutcome::Run;
}

// A speed of the turbo blocks, or the default when none follows.
CommandOutcome TakeTurbo(const char* value, Reading& reading) {
  if (!value) {
    reading.line.turboSpeed = DefaultTurboSpeed;
    return CommandOutcome::Run;
  }
  const std::optional<int64_t> speed = ReadDigits(value);
  if (!speed || std::find(TurboSpeeds.begin(), TurboSpeeds.end(), *speed) == TurboSpeeds.end()) {
    return CommandOutcome::BadTurboSpeed;
  }
  reading.line.turboSpeed = static_cast<uint32_t>(*speed);
  return CommandOutcome::Run;
}

// The volume for a run without FILE (--check); VOLUME after FILE wins.
CommandOutcome TakeVolume(const char* value, Reading& reading) {
  const std::optional<int64_t> volume = ReadSignedNumber(value);
  if (!IsVolume(volume)) return CommandOutcome::BadVolume;
  reading.line.settings.volume = static_cast<int8_t>(*volume);
  return CommandOutcome::Run;
}

CommandOutcome TakeCheck(const char*, Reading& reading) {
  reading.line.check = true;
  return CommandOutcome::Run;
}

CommandOutcome TakeHelp(const char*, Reading&) { return CommandOutcome::Help; }
CommandOutcome TakeVersion(const char*, Reading&) { return CommandOutcome::Version; }

// An optional value is the next word only when it is all digits: any
// other word is FILE.
enum class Value : uint8_t { None, Needed, DigitsIfAny };

struct OptionEntry {
  const char* longName;  // after "--"
  char shortName;        // after "-"
  Value value;
  Take take;
};

const OptionEntry Options[] = {
    {"wav", 'o', Value::Needed, TakeWav},
    {"sample-rate", NoShortName, Value::Needed, TakeSampleRate},
    {"device", NoShortName, Value::Needed, TakeDevice},
    {"list-devices", NoShortName, Value::None, TakeListDevices},
    {"invert", NoShortName, Value::None, TakeInvert},
    {"list", NoShortName, Value::None, TakeList},
    {"rom", NoShortName, Value::None, TakeRom},
    {"pause", NoShortName, Value::Needed, TakePause},
    {"start", NoShortName, Value::Needed, TakeStart},
    {"turbo", NoShortName, Value::DigitsIfAny, TakeTurbo},
    {"check", NoShortName, Value::None, TakeCheck},
    {"volume", NoShortName, Value::Needed, TakeVolume},
    {"record", NoShortName, Value::Needed, TakeRecord},
    {"decode", NoShortName, Value::Needed, TakeDecode},
    {"extract", NoShortName, Value::Needed, TakeExtract},
    {"force", NoShortName, Value::None, TakeForce},
    {"record-silence", NoShortName, Value::Needed, TakeRecordSilence},
    {"channel", NoShortName, Value::Needed, TakeChannel},
    {"help", 'h', Value::None, TakeHelp},
    {"version", 'V', Value::None, TakeVersion},
};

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

bool IsAllDigits(std::string_view word) {
  return !word.empty() &&
         std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Ends the reading at an option that ends the run, as named in its word.
CommandLine Ended(Reading& reading, CommandOutcome outcome, const std::string& option,
                  const std::string& value) {
  reading.line.outcome = outcome;
  reading.line.option = option;
  reading.line.value = value;
  return reading.line;
}

// The rate as the signal takes it (the codes turned into their rates), or
// nothing for a word that is not an accepted rate.
std::optional<int32_t> RateOf(const std::optional<int64_t>& word) {
  if (!word) return std::nullopt;
  if (*word == RateCode1200) return Rate1200;
  if (*word == RateCode2400) return Rate2400;
  if (*word < MinBaudRate || *word > MaxBaudRate) return std::nullopt;
  return static_cast<int32_t>(*word);
}

// FILE and the words after it, from arguments[fileWord]; the volume is
// checked first, so that with both wrong it is the one reported.
CommandLine ReadFileWords(CommandLine line, int argumentCount, char** arguments, int fileWord) {
  if (argumentCount <= fileWord) {
    line.outcome = CommandOutcome::NoFile;
    return line;
  }
  line.path = arguments[fileWord];
  const int rateWord = fileWord + RateAfterPath;
  const int volumeWord = fileWord + VolumeAfterPath;
  std::optional<int64_t> rate = DefaultBaudRate;
  std::optional<int64_t> volume = line.settings.volume;
  if (argumentCount > rateWord) rate = ReadSignedNumber(arguments[rateWord]);
  if (argumentCount > volumeWord) volume = ReadSignedNumber(arguments[volumeWord]);
  const std::optional<int32_t> baud = RateOf(rate);
  if (!IsVolume(volume)) {
    line.outcome = CommandOutcome::BadVolume;
  } else if (!baud) {
    line.outcome = CommandOutcome::BadRate;
  } else {
    line.settings.volume = static_cast<int8_t>(*volume);
    line.settings.baud = line.turboSpeed != 0 ? BiosTurboBaud : *baud;
  }
  return line;
}

// --check plays its own tape: an option that names another input or the
// way back is a mistake, as is FILE; the first of them in this order is
// named.
CommandLine ReadCheck(Reading& reading, int argumentCount, int fileWord) {
  const std::pair<bool, const char*> refused[] = {
      {reading.record, "--record"},
      {reading.decode, "--decode"},
      {!reading.line.recording.extractDir.empty(), "--extract"},
      {reading.line.turboSpeed != 0, "--turbo"},
      {reading.line.romImage, "--rom"},
      {fileWord < argumentCount, "FILE"},
  };
  for (const auto& [given, option] : refused) {
    if (given) return Ended(reading, CommandOutcome::CheckTakesNo, option, "");
  }
  reading.line.settings.baud = CheckerBaud;
  return reading.line;
}

}  // namespace

CommandLine ReadCommandLine(int argumentCount, char** arguments) {
  Reading reading;
  reading.line.mode = DetectMode(argumentCount > 0 ? arguments[0] : nullptr);
  int word = 1;
  while (word < argumentCount) {
    const std::string text = arguments[word];
    if (text.size() < 2 || text[0] != OptionMark) {  // FILE, "-" among them
      // The way back takes no RATE or VOLUME: the options go on after
      // --decode's FILE.
      if (!reading.decode || reading.casNamed) break;
      reading.line.recording.casPath = text;
      reading.casNamed = true;
      ++word;
      continue;
    }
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
    if (!entry) return Ended(reading, CommandOutcome::UnknownOption, named, "");

    const char* value = "";
    if (entry->value != Value::None && joined) {
      value = joined;
    } else if (entry->value == Value::Needed) {
      if (word == argumentCount) return Ended(reading, CommandOutcome::MissingValue, named, "");
      value = arguments[word++];
    } else if (entry->value == Value::DigitsIfAny) {
      value = word < argumentCount && IsAllDigits(arguments[word]) ? arguments[word++] : nullptr;
    } else if (joined) {
      return Ended(reading, CommandOutcome::BadValue, named, joined);
    }
    const CommandOutcome outcome = entry->take(value, reading);
    if (outcome != CommandOutcome::Run) return Ended(reading, outcome, named, value ? value : "");
  }
  if (reading.listDevices) {
    reading.line.outcome = CommandOutcome::ListDevices;
    return reading.line;
  }
  if (reading.line.check) return ReadCheck(reading, argumentCount, word);
  if (reading.record) {
    reading.line.outcome = CommandOutcome::Record;
    return reading.line;
  }
  if (reading.decode) {
    if (!reading.casNamed && word < argumentCount) {  // after "--"
      reading.line.recording.casPath = arguments[word++];
      reading.casNamed = true;
    }
    // A word nothing takes would be a mistake the run should not hide.
    if (word < argumentCount) return Ended(reading, CommandOutcome::StrayWord, "", arguments[word]);
    reading.line.outcome = reading.casNamed ? CommandOutcome::Decode : CommandOutcome::NoFile;
    return reading.line;
  }
  return ReadFileWords(reading.line, argumentCount, arguments, word);
}

std::string TurboSpeedList() {
  std::string list;
  for (const uint32_t speed : TurboSpeeds) {
    if (!list.empty()) list += ", ";
    list += std::to_string(speed);
  }
  return list;
}
