#include "driver/tape_run.h"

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
#include "formats/cas_image.h"
#include "formats/raw_layout.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "formats/tsx_image.h"

Tape LaidTape;

constexpr uint64_t SecondsPerMinute = 60;  // the gap message gives m:ss

// Reads the input and lays it out; false after a message when there is
// nothing to play.
static bool LayOut(TapeMode mode, const std::string& path, uint32_t pauseMs) {
  std::vector<uint8_t> input;
  int error = 0;
  switch (ReadWholeInput(path, input, error)) {
    case InputRead::OpenFailed:
    case InputRead::ReadFailed:
      PrintMessage(MsgFileOpenFailed, path.c_str(), error);
      return false;
    case InputRead::TooLarge:
      PrintMessage(MsgTooLarge);
      return false;
    case InputRead::Read:
      break;
  }
  // An image carries its own files and names, whatever the program's name.
  if (IsCasImage(input)) {
    LayOutCasImage(std::move(input), pauseMs, LaidTape);
    return true;
  }
  // Standard input has no name to give the tape.
  const std::array<uint8_t, 6> name = path == StandardInputPath ? BlankName : NameField(path);
  // A TSX image plays as it is timed, whatever the mode.
  if (IsTsxImage(input)) {
    const ImageReport report = LayOutTsxImage(std::move(input), name, LaidTape);
    return ReportTsxLayout(report, LaidTape);
  }
  if (LayOutRawFile(mode, std::move(input), name, LaidTape) == LayoutResult::TooLarge) {
    PrintMessage(MsgTooLarge);
    return false;
  }
  return true;
}

static ExitStatus Play(SignalSettings settings, PlayerControl& control) {
  const MMRESULT result = OpenDevice(MinimumSampleRate(settings.baud), settings.rate);
  if (settings.rate == 0) {
    char text[MAXERRORLENGTH] = {};
    DeviceErrorText(result, text);
    PrintMessage(MsgDeviceOpenFailed, text);
    return ExitStatus::Failed;
  }
  AllocateSlots(settings.rate);
  TapeRenderer renderer(settings, control);
  StartWatch(LaidTape, settings, renderer, control);
  RingSink sink;
  const bool sent = renderer.Play(LaidTape, sink);
  if (sent) {
    FinishSlots();
    WatchPlayOut();
  }
  if (control.stopWanted) {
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
    const uint64_t second = GapSample / settings.rate;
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
static ExitStatus Export(const std::string& path, SignalSettings settings) {
  if (WavIsInput(path)) {
    PrintMessage(MsgWavIsInput, WavPath.c_str());
    return ExitStatus::Failed;
  }
  // As the sound output never takes a rate that gives a quarter of a 1-bit
  // less than one sample, no file is made at one.
  if (WavSampleRate < MinimumSampleRate(settings.baud)) {
    const std::string rate = std::to_string(WavSampleRate);
    PrintMessage(MsgBadOptionValue, "--sample-rate", rate.c_str());
    return ExitStatus::BadCommandLine;
  }
  settings.rate = WavSampleRate;
  KeepOnAtClosedPipes();
  int error = 0;
  const uint64_t samples = CountTapeSamples(LaidTape, settings, false).samples;
  if (!CreateWavFile(WavPath, settings.rate, samples, error)) {
    PrintMessage(MsgWavCreateFailed, WavPath.c_str(), error);
    return ExitStatus::Failed;
  }
  PlayerControl control;
  WavSink sink;
  TapeRenderer(settings, control).Play(LaidTape, sink);
  if (!FinishWavFile(error)) {
    PrintMessage(MsgWavWriteFailed, WavPath.c_str(), error);
    return ExitStatus::Failed;
  }
  return ExitStatus::Done;
}

ExitStatus RunTape(TapeMode mode, const std::string& path, const SignalSettings& settings,
                   PlayerControl& control) {
  ExitStatus status = ExitStatus::Failed;
  if (LayOut(mode, path, settings.pauseMs)) {
    status = WavPath.empty() ? Play(settings, control) : Export(path, settings);
  }
  ReleaseSlots();
  return status;
}
