#include "record/record_run.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "decode/tape_reader.h"
#include "decode/turbo_reader.h"
#include "decode/turbo_files.h"
#include "record/last_file.h"
#include "record/live_input.h"
#include "record/recording_end.h"
#include "record/silence_watch.h"
#include "terminal/progress_line.h"
#include "terminal/record_line.h"
#include "terminal/terminal.h"

namespace {

// What a read takes at most (a quarter of a second at the highest rate, the
// input's period, see input/alsa/), and how long it waits for it: a key or
// the end of the silence is noticed within about that.
constexpr size_t SamplesPerRead = 48000 / 4;
constexpr uint32_t ReadTimeoutMs = 100;
// The line is drawn at most this often.
constexpr uint64_t LineEveryMs = 100;
constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr size_t KeyRoom = 8;

RecordPhase PhaseOf(TapeReader::Phase phase) {
  switch (phase) {
    case TapeReader::Phase::Tone:
      return RecordPhase::Tone;
    case TapeReader::Phase::Block:
      return RecordPhase::Block;
    case TapeReader::Phase::Waiting:
      break;
  }
  return RecordPhase::Waiting;
}

// The line on the terminal, redrawn in place.
class RecordLine {
 public:
  explicit RecordLine(bool shown) : shown_(shown) {}
  void Draw(const RecordView& view, bool last) {
    if (!shown_) return;
    const int columns = ErrorColumns();
    const std::string made = FormatRecordLine(view, columns);
    const size_t length = made.size();
    std::string text = "\r";
    text.append(made);
    if (length < drawnLength_) text.append(drawnLength_ - length, ' ');
    if (last) text.append("\n");
    WriteError(text.data(), text.size());
    drawnLength_ = length;
  }

 private:
  bool shown_;
  size_t drawnLength_ = 0;
};

bool StopTyped() {
  PlayKey keys[KeyRoom];
  const size_t count = ReadKeys(keys, KeyRoom);
  return std::find(keys, keys + count, PlayKey::Stop) != keys + count;
}

}  // namespace

ExitStatus RecordLive(const RecordingTarget& target, const std::string& device,
                      const MessagePrinter& printer) {
  if (!MayWriteOutputs(target, printer)) return ExitStatus::Failed;
  LiveInput input(device);
  std::string refusal;
  if (!input.Open(refusal)) {
    printer.Print(Text::InputOpenFailed, refusal.c_str());
    return ExitStatus::Failed;
  }
  uint32_t rate = input.Rate();
  const bool onTerminal = ErrorIsTerminal();
  if (onTerminal) {
    const std::string seconds = SecondsText(target.silenceMs);
    printer.Print(Text::RecordHowTo, target.casPath.c_str(), seconds.c_str());
  }
  const bool keys = onTerminal && StartKeys();
  RecordLine line(onTerminal);
  TapeReader reader(rate);
  // The turbo blocks read beside the BIOS's on the same samples: they go in
  // no CAS image, so they are kept until the end.
  TurboReader turbo(rate);
  SilenceWatch silence(rate);
  std::vector<ReadBlock> blocks;
  std::vector<TurboBlock> turboBlocks;
  std::vector<float> samples(SamplesPerRead);
  RecordView view;
  LastFileWatch lastFile;
  auto samplesOf = [&rate](uint64_t milliseconds) {
    return milliseconds * rate / MillisecondsPerSecond;
  };
  // Within a file the MSX is silent for a second or two (after the header,
  // between the blocks of a text): a shorter --record-silence must not end
  // the recording there.
  const uint32_t awaitingMs = std::max(target.silenceMs, DefaultRecordSilenceMs);
  bool awaitingData = false;
  uint64_t lastLine = 0;
  std::string failure;  // the input's, when it failed
  bool failed = false;
  bool written = true;  // the CAS image, each time it was written
  bool made = false;    // by this run: from then on it is replaced
  for (;;) {
    const InputRead read = input.Read(samples.data(), samples.size(), ReadTimeoutMs);
    if (input.RateChanged()) {  // before any sound: nothing read is lost
      rate = input.Rate();
      reader = TapeReader(rate);
      turbo = TurboReader(rate);
      silence = SilenceWatch(rate);
    }
    if (read.failed) {
      failed = true;
      failure = read.error;
      break;
    }
    if (read.lost) {
      reader.Lost();
      turbo.Lost();
    }
    const std::span<const float> got(samples.data(), read.count);
    reader.Feed(got);
    turbo.Feed(got);
    for (TurboBlock& block : turbo.TakeBlocks()) {
      view.bytes += block.payload.size();
      turboBlocks.push_back(std::move(block));
    }
    silence.Feed(got);
    for (size_t i = 0; i < read.count; ++i) view.peak = std::max(view.peak, std::fabs(samples[i]));
    std::vector<ReadBlock> done = reader.TakeBlocks();
    if (!done.empty()) {
      for (ReadBlock& block : done) {
        view.bytes += block.bytes.size();
        lastFile.Add(block.bytes);
        blocks.push_back(std::move(block));
      }
      view.lastFile = lastFile.Last().text;
      awaitingData = lastFile.Last().awaitingData;
      // Kept at once: Ctrl-C or a failure later loses none of it.
      written = WriteCasFile(target.casPath, blocks, made || target.force, printer);
      if (!written) break;
      made = true;
    }
    if (keys && StopTyped()) break;
    if (!blocks.empty() &&
        silence.SilentSamples() >= samplesOf(awaitingData ? awaitingMs : target.silenceMs)) {
      break;
    }
    const uint64_t now = MonotonicMilliseconds();
    if (now - lastLine >= LineEveryMs) {
      view.seconds = reader.SamplesFed() / rate;
      view.phase = PhaseOf(reader.CurrentPhase());
      view.blocks = static_cast<uint32_t>(blocks.size() + turboBlocks.size());
      RecordView shown = view;
      shown.bytes += reader.BytesInBlock();
      line.Draw(shown, false);
      view.peak = 0;
      lastLine = now;
    }
  }
  reader.Finish();
  turbo.Finish();
  for (ReadBlock& block : reader.TakeBlocks()) blocks.push_back(std::move(block));
  for (TurboBlock& block : turbo.TakeBlocks()) turboBlocks.push_back(std::move(block));
  view.seconds = reader.SamplesFed() / rate;
  view.blocks = static_cast<uint32_t>(blocks.size() + turboBlocks.size());
  line.Draw(view, true);
  if (keys) EndKeys();
  if (!written) return ExitStatus::Failed;
  if (failed) printer.Print(Text::InputFailed, failure.c_str());
  // The image kept as the blocks came may hold what the BIOS's reader made
  // of the turbo blocks: it is written again without.
  return EndRecording({OutsideTurboBlocks(std::move(blocks), turboBlocks), std::move(turboBlocks)},
                      rate, !failed, target, printer);
}
