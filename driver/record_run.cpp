#include "driver/record_run.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "decode/tape_reader.h"
#include "driver/progress_line.h"
#include "driver/record_line.h"
#include "driver/recording_end.h"
#include "driver/terminal.h"
#include "formats/found_files.h"
#include "input/sound_input.h"

namespace {

// Every rate the reader needs, and one that every input takes.
constexpr uint32_t RecordRate = 48000;
// What a read takes at most, and how long it waits for it: a key or the
// end of the silence is noticed within about that.
constexpr size_t SamplesPerRead = RecordRate / 20;
constexpr uint32_t ReadTimeoutMs = 100;
// The line is drawn at most this often.
constexpr uint64_t LineEveryMs = 100;
constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr size_t KeyRoom = 8;

RecordPhase PhaseOf(TapeReader::Phase phase) {
  switch (phase) {
    case TapeReader::Phase::Tone: return RecordPhase::Tone;
    case TapeReader::Phase::Block: return RecordPhase::Block;
    case TapeReader::Phase::Waiting: break;
  }
  return RecordPhase::Waiting;
}

// The last file found, as the line names it.
std::string LastFileText(const std::vector<ReadBlock>& blocks) {
  std::vector<std::vector<uint8_t>> bytes;
  for (const ReadBlock& block : blocks) bytes.push_back(block.bytes);
  const std::vector<FoundFile> files = FindFiles(bytes);
  if (files.empty()) return "";
  static constexpr const char* Kinds[] = {"BASIC", "binary", "ASCII", "custom", "custom"};
  const TapeFile& file = files.back().file;
  std::string text = "\"";
  text.append(NameText(file.name)).append("\" ").append(Kinds[static_cast<int>(file.kind)]);
  return text;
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
  const std::unique_ptr<SoundInput> input = MakeSoundInput(device);
  std::string refusal;
  if (!input->Open(RecordRate, refusal)) {
    printer.Print(Text::InputOpenFailed, refusal.c_str());
    return ExitStatus::Failed;
  }
  const uint32_t rate = input->Rate();
  const bool onTerminal = ErrorIsTerminal();
  if (onTerminal) {
    const std::string seconds = std::to_string(target.silenceMs / MillisecondsPerSecond);
    printer.Print(Text::RecordHowTo, target.casPath.c_str(), seconds.c_str());
  }
  const bool keys = onTerminal && StartKeys();
  RecordLine line(onTerminal);
  TapeReader reader(rate);
  std::vector<ReadBlock> blocks;
  std::vector<float> samples(SamplesPerRead);
  RecordView view;
  const uint64_t silenceSamples = static_cast<uint64_t>(target.silenceMs) * rate / MillisecondsPerSecond;
  uint64_t lastLine = 0;
  bool failed = false;
  int error = 0;
  for (;;) {
    const InputRead read = input->Read(samples.data(), samples.size(), ReadTimeoutMs);
    if (read.failed) {
      failed = true;
      break;
    }
    if (read.lost) reader.Lost();
    reader.Feed(std::span<const float>(samples.data(), read.count));
    for (size_t i = 0; i < read.count; ++i) view.peak = std::max(view.peak, std::fabs(samples[i]));
    std::vector<ReadBlock> done = reader.TakeBlocks();
    if (!done.empty()) {
      for (ReadBlock& block : done) {
        view.bytes += block.bytes.size();
        blocks.push_back(std::move(block));
      }
      view.lastFile = LastFileText(blocks);
      // Kept at once: Ctrl-C or a failure later loses none of it.
      if (!WriteCasFile(target.casPath, blocks, error)) break;
    }
    if (keys && StopTyped()) break;
    if (!blocks.empty() && reader.CurrentPhase() == TapeReader::Phase::Waiting &&
        reader.SamplesFed() - reader.LastSignal() >= silenceSamples) {
      break;
    }
    const uint64_t now = MonotonicMilliseconds();
    if (now - lastLine >= LineEveryMs) {
      view.seconds = reader.SamplesFed() / rate;
      view.phase = PhaseOf(reader.CurrentPhase());
      view.blocks = static_cast<uint32_t>(blocks.size());
      RecordView shown = view;
      shown.bytes += reader.BytesInBlock();
      line.Draw(shown, false);
      view.peak = 0;
      lastLine = now;
    }
  }
  reader.Finish();
  for (ReadBlock& block : reader.TakeBlocks()) blocks.push_back(std::move(block));
  view.seconds = reader.SamplesFed() / rate;
  view.blocks = static_cast<uint32_t>(blocks.size());
  line.Draw(view, true);
  if (keys) EndKeys();
  if (error != 0) {
    printer.Print(Text::CasWriteFailed, target.casPath.c_str(), error);
    return ExitStatus::Failed;
  }
  if (failed) printer.Print(Text::InputFailed);
  const ExitStatus status = EndRecording(blocks, rate, target, printer);
  return failed ? ExitStatus::Failed : status;
}
