#include "driver/tape_run.h"

#include <optional>

#include "driver/image_report.h"
#include "driver/input_file.h"
#include "driver/messages.h"
#include "driver/name_field.h"
#include "driver/options.h"
#include "driver/os.h"
#include "driver/play_watch.h"
#include "output/file_identity.h"
#include "output/ring_sink.h"
#include "output/wav_file.h"
#include "output/wave_device.h"
#include "output/wave_ring.h"
#include "formats/lay_out.h"
#include "synth/settings.h"
#include "synth/tape_player.h"

constexpr uint64_t SecondsPerMinute = 60;  // the gap message gives m:ss

// Reads the input and lays it out; nothing after a message when there is
// nothing to play.
static std::optional<Layout> LayOut(TapeMode mode, const std::string& path, uint32_t pauseMs) {
  std::vector<uint8_t> input;
  int error = 0;
  switch (ReadWholeInput(path, input, error)) {
    case InputRead::OpenFailed:
    case InputRead::ReadFailed:
      PrintMessage(MsgFileOpenFailed, path.c_str(), error);
      return std::nullopt;
    case InputRead::TooLarge:
      PrintMessage(MsgTooLarge);
      return std::nullopt;
    case InputRead::Read:
      break;
  }
  // Standard input has no name to give the tape.
  const std::array<uint8_t, 6> name = path == StandardInputPath ? BlankName : NameField(path);
  Layout layout = LayOutInput(mode, std::move(input), name, pauseMs);
  if (!ReportLayout(layout)) return std::nullopt;
  return layout;
}

static ExitStatus Play(const Tape& tape) {
  const MMRESULT result = OpenDevice();
  if (SampleRate == 0) {
    char text[MAXERRORLENGTH] = {};
    DeviceErrorText(result, text);
    PrintMessage(MsgDeviceOpenFailed, text);
    return ExitStatus::Failed;
  }
  AllocateSlots();
  StartWatch(tape);
  const bool sent = PlayTape(tape, RingSink);
  if (sent) {
    FinishSlots();
    WatchPlayOut();
  }
  if (Control.stopWanted) {
    // The listener wants silence now, not the rest of the ring.
    EndWatch(false);
    CloseDevice();
    PrintMessage(MsgStoppedByUser);
    return ExitStatus::Stopped;
  }
  DrainSlots();
  const bool whole = sent && !DeviceFailed;
  EndWatch(whole);
  if (SoundGap) {
    const uint64_t second = GapSample / SampleRate;
    PrintMessage(MsgSoundGap, static_cast<unsigned>(second / SecondsPerMinute),
                 static_cast<unsigned>(second % SecondsPerMinute));
  } else if (DeviceFailed) {
    PrintMessage(MsgDeviceFailed);
  }
  CloseDevice();
  return whole ? ExitStatus::Done : ExitStatus::Failed;
}

// Whether the WAV file would be the input itself, however the two are
// written (another path, a link, a redirection): writing it would destroy
// the file the user keeps.
static bool WavIsInput(const std::string& path) {
  const std::optional<StoredFile> input =
      path == StandardInputPath ? StoredFileOf(stdin) : StoredFileAt(path.c_str());
  const std::optional<StoredFile> output =
      WavPath == WavToStandardOutput ? StoredFileOf(stdout) : StoredFileAt(WavPath.c_str());
  return input && input == output;
}

// The same recording into a WAV file, as fast as it can be made.
static ExitStatus Export(const std::string& path, const Tape& tape) {
  if (WavIsInput(path)) {
    PrintMessage(MsgWavIsInput, WavPath.c_str());
    return ExitStatus::Failed;
  }
  // As the sound output never takes a rate that gives a quarter of a 1-bit
  // less than one sample, no file is made at one.
  if (WavSampleRate < MinimumSampleRate()) {
    const std::string rate = std::to_string(WavSampleRate);
    PrintMessage(MsgBadOptionValue, "--sample-rate", rate.c_str());
    return ExitStatus::BadCommandLine;
  }
  SampleRate = WavSampleRate;
  KeepOnAtClosedPipes();
  int error = 0;
  if (!CreateWavFile(WavPath, CountTapeSamples(tape, nullptr), error)) {
    PrintMessage(MsgWavCreateFailed, WavPath.c_str(), error);
    return ExitStatus::Failed;
  }
  PlayTape(tape, WavSink);
  if (!FinishWavFile(error)) {
    PrintMessage(MsgWavWriteFailed, WavPath.c_str(), error);
    return ExitStatus::Failed;
  }
  return ExitStatus::Done;
}

ExitStatus RunTape(TapeMode mode, const std::string& path, const SignalSettings& settings) {
  BaudRate = settings.baud;
  Volume = settings.volume;
  InvertedPolarity = settings.inverted;
  FilePauseMs = settings.pauseMs;
  ExitStatus status = ExitStatus::Failed;
  if (const std::optional<Layout> layout = LayOut(mode, path, settings.pauseMs)) {
    status = WavPath.empty() ? Play(layout->tape) : Export(path, layout->tape);
  }
  ReleaseSlots();
  return status;
}
