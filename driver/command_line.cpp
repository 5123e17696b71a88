#include "driver/command_line.h"

#include "driver/os.h"
#include "driver/plain_number.h"
#include "synth/signal_settings.h"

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
static constexpr int64_t MinBaudRate = 150;
static constexpr int64_t MaxBaudRate = 9600;
static constexpr int64_t MinVolume = 0;
static constexpr int64_t MaxVolume = 30;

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

std::optional<FileWords> ReadArguments(int argumentCount, char** arguments, int fileWord) {
  const int rateWord = fileWord + RateAfterPath;
  const int volumeWord = fileWord + VolumeAfterPath;
  if (argumentCount <= fileWord) return std::nullopt;
  FileWords words{arguments[fileWord], DefaultBaudRate, DefaultVolume};
  if (argumentCount > rateWord) words.rate = ReadSignedNumber(arguments[rateWord]);
  if (argumentCount > volumeWord) words.volume = ReadSignedNumber(arguments[volumeWord]);
  return words;
}

SettingsCheck CheckSettings(const FileWords& words) {
  if (!words.volume || *words.volume < MinVolume || *words.volume > MaxVolume) {
    return SettingsCheck::BadVolume;
  }
  if (!words.rate) return SettingsCheck::BadRate;
  int64_t rate = *words.rate;
  if (rate == RateCode1200) {
    rate = Rate1200;
  } else if (rate == RateCode2400) {
    rate = Rate2400;
  } else if (rate < MinBaudRate || rate > MaxBaudRate) {
    return SettingsCheck::BadRate;
  }
  Volume = static_cast<int8_t>(*words.volume);
  BaudRate = static_cast<int32_t>(rate);
  return SettingsCheck::Valid;
}
