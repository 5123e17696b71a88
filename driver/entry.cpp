#include "driver/entry.h"

#include <cstdio>

#include "driver/command_line.h"
#include "driver/messages.h"
#include "driver/options.h"
#include "driver/os.h"
#include "driver/run_recording.h"
#include "driver/version.h"
#include "output/device_choice.h"
#include "output/wav_file.h"

// Every way out reports through the console, never through the status.
static constexpr int ExitStatus = 0;

// The options' ways out, after the banner. Returns true when the run goes on.
static bool GoesOn(const OptionsRead& options, TapeMode mode) {
  switch (options.outcome) {
    case OptionsOutcome::Run:
      return true;
    case OptionsOutcome::Help:
      PrintMessage(MsgHelp, ModeNames[mode]);
      break;
    case OptionsOutcome::UnknownOption:
      PrintMessage(MsgUnknownOption, options.option.c_str());
      PrintMessage(MsgUsage, ModeNames[mode]);
      break;
    case OptionsOutcome::MissingValue:
      PrintMessage(MsgMissingValue, options.option.c_str());
      PrintMessage(MsgUsage, ModeNames[mode]);
      break;
    case OptionsOutcome::BadValue:
      PrintMessage(MsgBadOptionValue, options.option.c_str(), options.value.c_str());
      break;
    case OptionsOutcome::Version:  // printed alone, before any banner
      break;
  }
  return false;
}

// --list-devices: what --device can name, and the end of the run.
static void ListDevicesAndEnd() {
  const std::vector<std::string> devices = ListedDevices();
  if (devices.empty()) {
    PrintMessage(MsgNoDevices);
    return;
  }
  PrintMessage(MsgDeviceList);
  for (const std::string& device : devices) PrintMessage(MsgDeviceListEntry, device.c_str());
}

int RunProgram(int argumentCount, char** arguments) {
  PrepareConsole();
  const TapeMode mode = DetectMode(argumentCount > 0 ? arguments[0] : nullptr);
  const OptionsRead options = ReadOptions(argumentCount, arguments);
  MessageStream = WavPath == WavToStandardOutput ? stderr : stdout;
  // One line, so that a script can take the version from it.
  if (options.outcome == OptionsOutcome::Version) {
    PrintMessage(MsgVersion, ModeNames[mode], ProgramVersion);
    return ExitStatus;
  }
  PrintMessage(Banner, ModeNames[mode]);
  if (!GoesOn(options, mode)) return ExitStatus;
  if (ListDevices) {
    ListDevicesAndEnd();
    return ExitStatus;
  }
  const std::optional<std::string> path =
      ReadArguments(argumentCount, arguments, options.fileWord);
  if (!path) {
    PrintMessage(MsgUsage, ModeNames[mode]);
    return ExitStatus;
  }
  switch (CheckSettings()) {
    case SettingsCheck::BadVolume:
      PrintMessage(MsgBadVolume);
      return ExitStatus;
    case SettingsCheck::BadRate:
      PrintMessage(MsgBadRate);
      return ExitStatus;
    case SettingsCheck::Valid:
      break;
  }
  return RunRecording(mode, *path);
}
