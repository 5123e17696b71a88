#include "driver/entry.h"

#include <cstdio>
#include <optional>

#include "driver/command_line.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/os.h"
#include "driver/tape_run.h"
#include "driver/version.h"
#include "output/device_choice.h"
#include "output/wav_file.h"
#include "synth/signal_settings.h"

// The options' ways out, after the banner: the status the run ends with, or
// nothing when it goes on.
static std::optional<ExitStatus> OptionsEnd(const OptionsRead& options, TapeMode mode) {
  switch (options.outcome) {
    case OptionsOutcome::Run:
      return std::nullopt;
    case OptionsOutcome::Help:
      PrintMessage(MsgHelp, ModeNames[mode]);
      return ExitStatus::Done;
    case OptionsOutcome::UnknownOption:
      PrintMessage(MsgUnknownOption, options.option.c_str());
      PrintMessage(MsgUsage, ModeNames[mode]);
      return ExitStatus::BadCommandLine;
    case OptionsOutcome::MissingValue:
      PrintMessage(MsgMissingValue, options.option.c_str());
      PrintMessage(MsgUsage, ModeNames[mode]);
      return ExitStatus::BadCommandLine;
    case OptionsOutcome::BadValue:
      PrintMessage(MsgBadOptionValue, options.option.c_str(), options.value.c_str());
      return ExitStatus::BadCommandLine;
    case OptionsOutcome::Version:  // printed alone, before any banner
      return ExitStatus::Done;
  }
  return ExitStatus::BadCommandLine;
}

// --list-devices: what --device can name, and the end of the run. Finding
// none is a failure: a script that picks a device from the list has none.
static ExitStatus ListDevicesAndEnd() {
  const std::vector<std::string> devices = ListedDevices();
  if (devices.empty()) {
    PrintMessage(MsgNoDevices);
    return ExitStatus::Failed;
  }
  PrintMessage(MsgDeviceList);
  for (const std::string& device : devices) PrintMessage(MsgDeviceListEntry, device.c_str());
  return ExitStatus::Done;
}

static ExitStatus Run(int argumentCount, char** arguments) {
  PrepareConsole();
  const TapeMode mode = DetectMode(argumentCount > 0 ? arguments[0] : nullptr);
  const OptionsRead options = ReadOptions(argumentCount, arguments);
  MessageStream = WavPath == WavToStandardOutput ? stderr : stdout;
  // One line, so that a script can take the version from it.
  if (options.outcome == OptionsOutcome::Version) {
    PrintMessage(MsgVersion, ModeNames[mode], ProgramVersion);
    return ExitStatus::Done;
  }
  PrintMessage(Banner, ModeNames[mode]);
  if (const std::optional<ExitStatus> end = OptionsEnd(options, mode)) return *end;
  if (ListDevices) return ListDevicesAndEnd();
  const std::optional<FileWords> words = ReadArguments(argumentCount, arguments, options.fileWord);
  if (!words) {
    PrintMessage(MsgUsage, ModeNames[mode]);
    return ExitStatus::BadCommandLine;
  }
  switch (CheckSettings(*words)) {
    case SettingsCheck::BadVolume:
      PrintMessage(MsgBadVolume);
      return ExitStatus::BadCommandLine;
    case SettingsCheck::BadRate:
      PrintMessage(MsgBadRate);
      return ExitStatus::BadCommandLine;
    case SettingsCheck::Valid:
      break;
  }
  const SignalSettings settings{BaudRate, Volume, 0, InvertedPolarity, FilePauseMs};
  PlayerControl control;
  return RunTape(mode, words->path, settings, control);
}

int RunProgram(int argumentCount, char** arguments) {
  return static_cast<int>(Run(argumentCount, arguments));
}
