#include "driver/command_line.h"

#include <algorithm>

#include "driver/os.h"
#include "signal/settings.h"

const char* const ModeNames[3] = {"SAVE", "BSAVE", "CSAVE"};

// The words that pick a mode in the program's lowered file name.
static constexpr char BSaveWord[] = "bsave";
static constexpr char CSaveWord[] = "csave";

// The positional words, counted from the path.
static constexpr int RateAfterPath = 1;
static constexpr int VolumeAfterPath = 2;

// The rate codes that stand for the two standard MSX rates.
static constexpr int32_t RateCode1200 = 1;
static constexpr int32_t RateCode2400 = 2;
static constexpr int32_t Rate1200 = 1200;
static constexpr int32_t Rate2400 = 2400;

// The accepted rates (bits per second) and volumes (distance of the levels
// from the centre line).
static constexpr uint32_t MinBaudRate = 150;
static constexpr uint32_t MaxBaudRate = 9600;
static constexpr int8_t MinVolume = 0;
static constexpr int8_t MaxVolume = 30;

static constexpr int64_t DecimalBase = 10;

TapeMode ModeOfProgramPath(std::string path) {
  LowerPathInPlace(path);
  const std::string fileName = path.substr(FileNameStart(path));
  TapeMode mode = Save;
  if (fileName.find(BSaveWord) != std::string::npos) mode = BSave;
  if (fileName.find(CSaveWord) != std::string::npos) mode = CSave;
  return mode;
}

TapeMode DetectMode(const char* startedAs) {
  return ModeOfProgramPath(OwnProgramPath(startedAs));
}

// White space as atoi skips it in the C locale.
static bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// A number too large for 32 bits gives the nearest 32-bit value, as the
// Windows C runtime's atoi does: a 30-digit rate or volume is then a bad one,
// never undefined behaviour.
int32_t ConvertLikeAtoi(const char* word) {
  while (IsBlank(*word)) ++word;
  const bool negative = *word == '-';
  if (*word == '-' || *word == '+') ++word;
  const int64_t limit = negative ? -static_cast<int64_t>(INT32_MIN) : INT32_MAX;
  int64_t value = 0;
  for (; *word >= '0' && *word <= '9'; ++word) {
    value = std::min<int64_t>(value * DecimalBase + (*word - '0'), limit);
  }
  return static_cast<int32_t>(negative ? -value : value);
}

std::optional<std::string> ReadArguments(int argumentCount, char** arguments, int fileWord) {
  const int rateWord = fileWord + RateAfterPath;
  const int volumeWord = fileWord + VolumeAfterPath;
  if (argumentCount <= fileWord) return std::nullopt;
  if (argumentCount > rateWord) BaudRate = ConvertLikeAtoi(arguments[rateWord]);
  if (argumentCount > volumeWord)
    Volume = static_cast<int8_t>(ConvertLikeAtoi(arguments[volumeWord]));
  return std::string(arguments[fileWord]);
}

SettingsCheck CheckSettings() {
  if (Volume < MinVolume || Volume > MaxVolume) return SettingsCheck::BadVolume;
  if (BaudRate == RateCode1200) {
    BaudRate = Rate1200;
  } else if (BaudRate == RateCode2400) {
    BaudRate = Rate2400;
  } else {
    const uint32_t rate = static_cast<uint32_t>(BaudRate);
    if (rate < MinBaudRate || rate > MaxBaudRate) return SettingsCheck::BadRate;
  }
  return SettingsCheck::Valid;
}
