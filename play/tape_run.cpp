#include "play/tape_run.h"

#include <algorithm>
#include <optional>

#include "formats/file_choice.h"
#include "output/port_open.h"
#include "output/port_sink.h"
#include "output/sound_port.h"
#include "output/wav_file.h"
#include "platform/file_identity.h"
#include "platform/os.h"
#include "play/image_report.h"
#include "play/input_file.h"
#include "play/msx_typing.h"
#include "play/name_field.h"
#include "play/play_watch.h"
#include "play/tape_list.h"
#include "tape/tape_places.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "synth/turbo_rate.h"
#include "synth/turbo_units.h"
#include "terminal/progress_line.h"
#include "terminal/terminal.h"
#include "texts/messages.h"

constexpr uint64_t SecondsPerMinute = 60;  // the gap message gives m:ss

// Reads the input and lays it out, in turbo blocks where turboSpeed is not
// 0; nothing after a message when there is nothing to play.
static std::optional<Layout> LayOut(TapeMode mode, const std::string& path, bool romImage,
                                    uint32_t turboSpeed, uint32_t pauseMs,
                                    const MessagePrinter& printer) {
  std::vector<uint8_t> input;
  int error = 0;
  switch (ReadWholeInput(path, input, error)) {
    case InputRead::OpenFailed:
    case InputRead::ReadFailed:
      printer.Print(Text::FileOpenFailed, path.c_str(), error);
      return std::nullopt;
    case InputRead::TooLarge:
      printer.Print(Text::TooLarge);
      return std::nullopt;
    case InputRead::Read:
      break;
  }
  // Standard input has no name to give the tape.
  const std::array<uint8_t, 6> name = path == StandardInputPath ? BlankName : NameField(path);
  Layout layout = LayOutFile(path, std::move(input), name, {mode, romImage, turboSpeed, pauseMs});
  if (!ReportLayout(layout, printer)) return std::nullopt;
  return layout;
}

// Under the title, before the first sound, what to type for the file the
// play begins with: for the listener at the terminal alone, as the progress
// line below it.
static void ShowTyping(const Tape& tape, size_t firstPiece, const MessagePrinter& printer) {
  if (!ErrorIsTerminal() || firstPiece >= tape.pieces.size()) return;
  const TapeFile& file = tape.files[tape.pieces[firstPiece].file];
  printer.PrintMade(stderr, TypingLine(printer.language(), file, false, ""));
}

// The gap's place: the time into the tape, the file heard and the --start
// that plays that file again.
static void ReportGap(const Tape& tape, const PlayWatch& watch, uint64_t gapSample, uint32_t rate,
                      const MessagePrinter& printer) {
  const ProgressView view = watch.ViewAtPlayed(gapSample);
  const uint64_t second = view.played / rate;
  const std::string name = NameText(view.name);
  printer.Print(Text::SoundGap, static_cast<unsigned>(second / SecondsPerMinute),
                static_cast<unsigned>(second % SecondsPerMinute), view.file + 1, name.c_str(),
                StartNumberOf(tape, view.file));
}

static ExitStatus Play(const Tape& tape, SignalSettings settings, const std::string& device,
                       const MessagePrinter& printer, PlayerControl& control, size_t firstPiece) {
  const std::unique_ptr<SoundPort> port = MakeSoundPort(device);
  std::string refusal;
  settings.rate = OpenAtFirstRate(*port, LowestTapeRate(tape, settings.baud), refusal);
  if (settings.rate == 0) {
    printer.Print(Text::DeviceOpenFailed, refusal.c_str());
    return ExitStatus::Failed;
  }
  ShowTyping(tape, firstPiece, printer);
  // The keys are named where they can be typed, above the progress line
  // that shows what they do; standard output stays as without a terminal.
  if (ErrorIsTerminal() && InputIsTerminal()) printer.Print(Text::PlayKeys);
  TapeRenderer renderer(settings, control);
  PortSink sink(*port);
  PlayWatch watch(tape, settings, renderer, control, *port, sink, firstPiece);
  const bool sent =
      renderer.Play(tape, sink, firstPiece, watch.StartOf(firstPiece)) && sink.Flush();
  if (sent) {
    port->Finish();
    watch.WatchPlayOut();
  }
  if (control.stopWanted) {
    // The listener wants silence now, not the rest of what is queued.
    watch.End(false);
    port->Abort();
    printer.Print(Text::StoppedByUser);
    return ExitStatus::Stopped;
  }
  const bool whole = sent && port->Drain();
  watch.End(whole);
  const PortHealth health = port->Health();
  if (health.state == PortState::Gap) {
    ReportGap(tape, watch, health.gapSample, settings.rate, printer);
  } else if (health.state == PortState::Lost) {
    printer.Print(Text::DeviceFailed);
  }
  port->Abort();
  return whole ? ExitStatus::Done : ExitStatus::Failed;
}

// Whether the WAV file would be the input itself, however the two are
// written (another path, a link, a redirection): writing it would destroy
// the file the user keeps.
static bool WavIsInput(const std::string& path, const std::string& wavPath) {
  if (path.empty()) return false;  // a tape of the program's own
  const std::optional<StoredFile> input =
      path == StandardInputPath ? StoredFileOf(stdin) : StoredFileAt(path.c_str());
  const std::optional<StoredFile> output =
      wavPath == WavToStandardOutput ? StoredFileOf(stdout) : StoredFileAt(wavPath.c_str());
  return input && input == output;
}

// The same recording into a WAV file, as fast as it can be made.
static ExitStatus Export(const std::string& path, const Tape& tape, SignalSettings settings,
                         const RunTarget& target, const MessagePrinter& printer,
                         size_t firstPiece) {
  const std::string& wavPath = target.wavPath;
  if (WavIsInput(path, wavPath)) {
    printer.Print(Text::WavIsInput, wavPath.c_str());
    return ExitStatus::Failed;
  }
  // As the sound output never takes a rate that gives a quarter of a 1-bit
  // less than one sample, no file is made at one; nor at one that turbo
  // cycles would not be told apart at.
  if (target.wavSampleRate < MinimumSampleRate(settings.baud)) {
    const std::string rate = std::to_string(target.wavSampleRate);
    printer.Print(Text::BadOptionValue, "--sample-rate", rate.c_str());
    return ExitStatus::BadCommandLine;
  }
  if (target.wavSampleRate < LowestTapeRate(tape, settings.baud)) {
    // Only the check tape has turbo pieces at speeds of their own.
    if (tape.turboSpeed == 0) {
      printer.Print(Text::CheckRateTooLow, LowestTapeRate(tape, settings.baud));
    } else {
      printer.Print(Text::TurboRateTooLow, tape.turboSpeed, LowestTapeRate(tape, settings.baud));
    }
    return ExitStatus::BadCommandLine;
  }
  settings.rate = target.wavSampleRate;
  KeepOnAtClosedPipes();
  int error = 0;
  const TapeCount count = CountTapeSamples(tape, settings, false);
  const PieceStart& start = count.starts[firstPiece];
  const uint64_t samples = count.samples - start.sample;
  WavWriter wav;
  if (!wav.Create(wavPath, samples, settings.rate, error)) {
    printer.Print(Text::WavCreateFailed, wavPath.c_str(), error);
    return ExitStatus::Failed;
  }
  PlayerControl control;
  TapeRenderer(settings, control).Play(tape, wav, firstPiece, start);
  if (!wav.Finish(error)) {
    printer.Print(Text::WavWriteFailed, wavPath.c_str(), error);
    return ExitStatus::Failed;
  }
  return ExitStatus::Done;
}

// --start past the tape's end: how far the tape goes.
static void RefuseStart(const Tape& tape, uint32_t startAt, const MessagePrinter& printer) {
  if (NumberedByBlocks(tape)) {
    printer.Print(Text::StartPastBlocks, startAt, tape.pieces.back().imageBlock);
  } else {
    printer.Print(Text::StartPastFiles, startAt, static_cast<unsigned>(tape.files.size()));
  }
}

ExitStatus RunLayout(const Layout& layout, const std::string& path, const SignalSettings& settings,
                     const RunTarget& target, const MessagePrinter& printer,
                     PlayerControl& control) {
  const std::optional<size_t> first = StartPiece(layout.tape, target.startAt);
  if (!first) {
    RefuseStart(layout.tape, target.startAt, printer);
    return ExitStatus::BadCommandLine;
  }
  return target.wavPath.empty()
             ? Play(layout.tape, settings, target.device, printer, control, *first)
             : Export(path, layout.tape, settings, target, printer, *first);
}

ExitStatus RunTape(TapeMode mode, const std::string& path, bool romImage, uint32_t turboSpeed,
                   const SignalSettings& settings, const RunTarget& target,
                   const MessagePrinter& printer, PlayerControl& control) {
  const std::optional<Layout> layout =
      LayOut(mode, path, romImage, turboSpeed, settings.pauseMs, printer);
  return layout ? RunLayout(*layout, path, settings, target, printer, control) : ExitStatus::Failed;
}

ExitStatus ListTape(TapeMode mode, const std::string& path, bool romImage, uint32_t turboSpeed,
                    SignalSettings settings, const MessagePrinter& printer) {
  const std::optional<Layout> layout =
      LayOut(mode, path, romImage, turboSpeed, settings.pauseMs, printer);
  if (!layout) return ExitStatus::Failed;
  ListLayout(*layout, settings, printer);
  return ExitStatus::Done;
}

void ListLayout(const Layout& layout, SignalSettings settings, const MessagePrinter& printer) {
  // The rate a WAV file is written at by default, which plays at every baud
  // rate: a turbo tape's whole-sample cycles make its seconds differ a
  // little at other rates.
  settings.rate = DefaultWavSampleRate;
  std::vector<uint64_t> starts;
  {
    const TapeCount count = CountTapeSamples(layout.tape, settings, false);
    starts.reserve(count.starts.size());
    for (const PieceStart& start : count.starts) starts.push_back(start.sample);
  }
  for (const std::string& line : TapeListLines(layout, starts, settings.rate, printer.language())) {
    printer.PrintMade(stdout, line);
  }
}
