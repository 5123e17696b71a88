#include "driver/entry.h"

#include "driver/command_line.h"
#include "driver/messages.h"
#include "driver/os.h"
#include "driver/run_recording.h"

// Every way out reports through the console, never through the status.
static constexpr int ExitStatus = 0;

int RunProgram(int argumentCount, char** arguments) {
  PrepareConsole();
  const TapeMode mode = DetectMode(argumentCount > 0 ? arguments[0] : nullptr);
  PrintMessage(Banner, ModeNames[mode]);
  const std::optional<std::string> path = ReadArguments(argumentCount, arguments);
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
