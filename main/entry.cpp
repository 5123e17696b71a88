#include "main/entry.h"

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/exit_status.h"
#include "cli/program_mode.h"
#include "cli/version.h"
#include "main/console_hold.h"
#include "output/device_choice.h"
#include "output/wav_file.h"
#include "platform/os.h"
#include "play/check_run.h"
#include "play/tape_run.h"
#include "record/decode_run.h"
#include "record/record_run.h"
#include "texts/console_encoding.h"
#include "texts/console_language.h"
#include "texts/language_choice.h"
#include "texts/messages.h"

// --list-devices: what --device can name, and the end of the run. Finding
// none is a failure: a script that picks a device from the list has none.
static ExitStatus ListDevicesAndEnd(const MessagePrinter& printer) {
  const std::vector<std::string> devices = ListedDevices();
  if (devices.empty()) {
    printer.Print(Text::NoDevices);
    return ExitStatus::Failed;
  }
  printer.Print(Text::DeviceList);
  for (const std::string& device : devices) printer.Print(Text::DeviceListEntry, device.c_str());
  return ExitStatus::Done;
}

// Everything after the banner: the command line's way out, or the run.
static ExitStatus Follow(const CommandLine& line, const MessagePrinter& printer) {
  const char* command = CommandName(line.mode);
  switch (line.outcome) {
    case CommandOutcome::Run: {
      if (line.check) {
        PlayerControl control;
        return line.list ? ListCheck(line.settings, printer)
                         : RunCheck(line.settings, line.target, printer, control);
      }
      if (line.list) {
        return ListTape(line.mode, line.path, line.romImage, line.turboSpeed, line.settings,
                        printer);
      }
      PlayerControl control;
      return RunTape(line.mode, line.path, line.romImage, line.turboSpeed, line.settings,
                     line.target, printer, control);
    }
    case CommandOutcome::Record:
      return RecordLive(line.recording, line.target.device, printer);
    case CommandOutcome::Decode:
      return DecodeRecordingFile(line.recording, printer);
    case CommandOutcome::ListDevices:
      return ListDevicesAndEnd(printer);
    case CommandOutcome::Help:
      printer.Print(Text::Help, command);
      return ExitStatus::Done;
    case CommandOutcome::Version:  // printed alone, before any banner
      return ExitStatus::Done;
    case CommandOutcome::UnknownOption:
      printer.Print(Text::UnknownOption, line.option.c_str());
      printer.Print(Text::Usage, command);
      return ExitStatus::BadCommandLine;
    case CommandOutcome::MissingValue:
      printer.Print(Text::MissingValue, line.option.c_str());
      printer.Print(Text::Usage, command);
      return ExitStatus::BadCommandLine;
    case CommandOutcome::BadValue:
      printer.Print(Text::BadOptionValue, line.option.c_str(), line.value.c_str());
      return ExitStatus::BadCommandLine;
    case CommandOutcome::NoFile:
      printer.Print(Text::Usage, command);
      return ExitStatus::BadCommandLine;
    case CommandOutcome::BadVolume:
      printer.Print(Text::BadVolume);
      return ExitStatus::BadCommandLine;
    case CommandOutcome::BadRate:
      printer.Print(Text::BadRate);
      return ExitStatus::BadCommandLine;
    case CommandOutcome::StrayWord:
      printer.Print(Text::StrayWord, line.value.c_str());
      return ExitStatus::BadCommandLine;
    case CommandOutcome::CheckTakesNo:
      printer.Print(Text::CheckTakesNo, line.option.c_str());
      return ExitStatus::BadCommandLine;
    case CommandOutcome::BadTurboSpeed:
      printer.Print(Text::BadTurboSpeed, line.value.c_str(), TurboSpeedList().c_str());
      return ExitStatus::BadCommandLine;
  }
  return ExitStatus::BadCommandLine;
}

static Language LanguageOfRun() {
  return LanguageOfLocale(LocaleValuesOfEnvironment()).value_or(SystemLanguage());
}

static ExitStatus Run(int argumentCount, char** arguments) {
  PrepareConsole();
  const ConsoleEncoding encoding;
  const CommandLine line = ReadCommandLine(argumentCount, arguments);
  const bool wavOnStandardOutput = line.target.wavPath == WavToStandardOutput;
  const TextStreams streams{wavOnStandardOutput ? stderr : stdout, stderr};
  const MessagePrinter printer(streams, encoding, LanguageOfRun());
  // One line, so that a script can take the version from it.
  if (line.outcome == CommandOutcome::Version) {
    printer.Print(Text::Version, ModeName(line.mode), ProgramVersion);
    return ExitStatus::Done;
  }
  // The list alone too, for a script to read.
  if (!(line.list && line.outcome == CommandOutcome::Run)) {
    printer.Print(Text::Banner, ModeName(line.mode));
  }
  const ExitStatus status = Follow(line, printer);
  HoldOwnConsole(status, printer);
  return status;
}

int RunProgram(int argumentCount, char** arguments) {
  try {
    return static_cast<int>(Run(argumentCount, arguments));
  } catch (const std::bad_alloc&) {
    // Not an abort: on Windows its status is 3, a user's stop. The printer
    // is made again, as the run's own went with it; standard output may be
    // the WAV file.
    const ConsoleEncoding encoding;
    MessagePrinter({stderr, stderr}, encoding, LanguageOfRun()).Print(Text::OutOfMemory);
    return static_cast<int>(ExitStatus::Failed);
  }
}
