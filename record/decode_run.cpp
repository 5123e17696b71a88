#include "record/decode_run.h"

#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "input/sound_file.h"
#include "platform/file_identity.h"
#include "record/channel_reading.h"
#include "record/recording_end.h"

namespace {

// A channel read better has more clean blocks, then fewer doubtful ones,
// then more bytes, the turbo blocks counted as the BIOS's: a dead or noisy
// channel loses to the one with the tape.
auto Score(const RecordingBlocks& found) {
  size_t clean = 0, doubtful = 0, bytes = 0;
  for (const ReadBlock& block : found.blocks) {
    (block.Doubtful() ? doubtful : clean) += 1;
    bytes += block.bytes.size();
  }
  for (const TurboBlock& block : found.turbo) {
    (block.Clean() ? clean : doubtful) += 1;
    bytes += block.payload.size();
  }
  return std::make_tuple(clean, -static_cast<long long>(doubtful), bytes);
}

bool Opened(const std::unique_ptr<SoundFile>& file, const RecordingTarget& target,
            SoundFileFault fault, const std::string& detail, const MessagePrinter& printer) {
  const char* path = target.recording.c_str();
  if (file) return true;
  switch (fault) {
    case SoundFileFault::NotSound:
      printer.Print(Text::RecordingNotSound, path, detail.c_str());
      break;
    case SoundFileFault::Unsupported:
      printer.Print(Text::RecordingUnsupported, path, detail.c_str());
      break;
    case SoundFileFault::CannotOpen:
    case SoundFileFault::None:
      printer.Print(Text::RecordingOpenFailed, path, detail.c_str());
      break;
  }
  return false;
}

// Whether the CAS image would be the recording itself, however the two are
// named (another path, a link): its image would take the recording's place.
bool CasIsRecording(const RecordingTarget& target) {
  const std::optional<StoredFile> recording = StoredFileAt(target.recording.c_str());
  return recording && recording == StoredFileAt(target.casPath.c_str());
}

}  // namespace

ExitStatus DecodeRecordingFile(const RecordingTarget& target, const MessagePrinter& printer) {
  if (CasIsRecording(target)) {
    printer.Print(Text::CasIsInput, target.casPath.c_str());
    return ExitStatus::Failed;
  }
  if (!MayWriteOutputs(target, printer)) return ExitStatus::Failed;
  SoundFileFault fault = SoundFileFault::None;
  std::string detail;
  const std::unique_ptr<SoundFile> file = OpenSoundFile(target.recording, fault, detail);
  if (!Opened(file, target, fault, detail, printer)) return ExitStatus::Failed;
  const SoundFileFormat format = file->Format();
  if (target.channel > format.channels) {
    printer.Print(Text::NoSuchChannel, target.channel, target.recording.c_str(),
                  static_cast<unsigned>(format.channels));
    return ExitStatus::Failed;
  }
  // Every channel is read unless one is chosen; the best is kept.
  const size_t first = target.channel ? target.channel - 1 : 0;
  const size_t last = target.channel ? target.channel : format.channels;
  const std::vector<RecordingBlocks> found = ReadChannels(*file, first, last);
  if (file->Failed()) printer.Print(Text::RecordingReadFailed, target.recording.c_str());
  size_t best = 0;
  for (size_t channel = 0; channel < found.size(); ++channel) {
    if (Score(found[channel]) > Score(found[best])) best = channel;
  }
  return EndRecording(found[best], format.sampleRate, !file->Failed(), target, printer);
}
