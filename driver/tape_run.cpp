#include "driver/tape_run.h"

#include "driver/image_report.h"
#include "driver/input_file.h"
#include "driver/messages.h"
#include "driver/name_field.h"
#include "driver/options.h"
#include "driver/os.h"
#include "driver/play_watch.h"
#include "output/device_choice.h"
#include "output/file_identity.h"
#include "output/port_open.h"
#include "output/port_sink.h"
#include "output/sound_port.h"
#include "output/wav_file.h"
#include "formats/cas_image.h"
#include "formats/raw_layout.h"
#include "synth/settings.h"
#include "synth/tape_player.h"
#include "formats/tsx_image.h"

Tape LaidTape;

constexpr uint64_t SecondsPerMinute = 60;  // the gap message gives m:ss

// Reads the input and lays it out; false after a message when there is
// nothing to play.
static bool LayOut(TapeMode mode, const std::string& path) {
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
    LayOutCasImage(std::move(input), FilePauseMs, LaidTape);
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

static ExitStatus Play() {
  const std::unique_ptr<SoundPort> port = MakeSoundPort(DeviceChoice);
  std::string refusal;
  // Below four samples a bit, a quarter of a 1-bit would be shorter than
  // one sample.
  SampleRate = OpenAtFirstRate(*port, MinimumSampleRate(), refusal);
  if (SampleRate == 0) {
    PrintMessage(MsgDeviceOpenFailed, refusal.c_str());
    return ExitStatus::Failed;
  }
  PortSink sink(*port);
  PlayWatch watch(LaidTape, *port, sink);
  const bool sent = PlayTape(LaidTape, sink.Units()) && sink.Flush();
  if (sent) {
    port->Finish();
    watch.WatchPlayOut();
  }
  if (Control.stopWanted) {
    // The listener wants silence now, not the rest of what is queued.
    watch.End(false);
    port->Abort();
    PrintMessage(MsgStoppedByUser);
    return ExitStatus::Stopped;
  }
  const bool whole = sent && port->Drain();
  watch.End(whole);
  const PortHealth health = port->Health();
  if (health.state == PortState::Gap) {
    const uint64_t second = health.gapSample / SampleRate;
    PrintMessage(MsgSoundGap, static_cast<unsigned>(second / SecondsPerMinute),
                 static_cast<unsigned>(second % SecondsPerMinute));
  } else if (health.state == PortState::Lost) {
    PrintMessage(MsgDeviceFailed);
  }
  port->Abort();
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
static ExitStatus Export(const std::string& path) {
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
  WavWriter wav;
  if (!wav.Create(WavPath, CountTapeSamples(LaidTape, nullptr), SampleRate, error)) {
    PrintMessage(MsgWavCreateFailed, WavPath.c_str(), error);
    return ExitStatus::Failed;
  }
  PlayTape(LaidTape, wav.Units());
  if (!wav.Finish(error)) {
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
  if (LayOut(mode, path)) status = WavPath.empty() ? Play() : Export(path);
  return status;
}
