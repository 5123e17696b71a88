#include "driver/recording_end.h"

#include "driver/extract_files.h"
#include "driver/file_placing.h"
#include "driver/file_writing.h"
#include "driver/found_table.h"
#include "formats/cas_writer.h"
#include "formats/found_files.h"

namespace {

std::vector<std::vector<uint8_t>> BytesOf(const std::vector<ReadBlock>& blocks) {
  std::vector<std::vector<uint8_t>> bytes;
  bytes.reserve(blocks.size());
  for (const ReadBlock& block : blocks) bytes.push_back(block.bytes);
  return bytes;
}

// --extract: the files written, or why none are.
bool ExtractAndReport(const std::vector<FoundFile>& files, const std::vector<ReadBlock>& blocks,
                      const RecordingTarget& target, const MessagePrinter& printer) {
  const Extraction extraction = ExtractFiles(target.extractDir, files, BytesOf(blocks), target.force);
  switch (extraction.outcome) {
    case Extraction::Outcome::Written:
      for (const std::string& path : extraction.written) printer.Print(Text::Extracted, path.c_str());
      return true;
    case Extraction::Outcome::Exists:
      printer.Print(Text::ExtractExists, extraction.path.c_str());
      break;
    case Extraction::Outcome::NotPlain:
      printer.Print(Text::NotReplaced, extraction.path.c_str());
      break;
    case Extraction::Outcome::Failed:
      printer.Print(Text::ExtractFailed, extraction.path.c_str(), extraction.error.c_str());
      break;
  }
  return false;
}

Placing PlaceCasFile(const std::string& path, const std::vector<ReadBlock>& blocks, bool replace) {
  return PlaceFile(path, CasImageOf(BytesOf(blocks)), replace);
}

}  // namespace

bool MayWriteOutputs(const RecordingTarget& target, const MessagePrinter& printer) {
  // A link to nothing counts too: the image is not written through it.
  if (!target.force && PathExists(target.casPath.c_str())) {
    printer.Print(Text::OutputExists, target.casPath.c_str());
    return false;
  }
  return true;
}

bool WriteCasFile(const std::string& path, const std::vector<ReadBlock>& blocks, int& error) {
  const Placing placing = PlaceCasFile(path, blocks, true);
  error = placing.error;
  return placing.outcome == Placing::Outcome::Written;
}

ExitStatus EndRecording(const std::vector<ReadBlock>& blocks, uint32_t sampleRate,
                        const RecordingTarget& target, const MessagePrinter& printer) {
  if (blocks.empty()) {
    printer.Print(Text::NothingFound);
    return ExitStatus::Failed;
  }
  // A live recording has kept its image as it went; a recording file's is
  // made now, where none is unless --force was given.
  const bool kept = target.recording.empty();
  const Placing placing = PlaceCasFile(target.casPath, blocks, kept || target.force);
  switch (placing.outcome) {
    case Placing::Outcome::Written:
      break;
    case Placing::Outcome::Exists:  // made since the run began
      printer.Print(Text::OutputExists, target.casPath.c_str());
      return ExitStatus::Failed;
    case Placing::Outcome::NotPlain:
      printer.Print(Text::NotReplaced, target.casPath.c_str());
      return ExitStatus::Failed;
    case Placing::Outcome::Failed:
      printer.Print(Text::CasWriteFailed, target.casPath.c_str(), placing.error);
      return ExitStatus::Failed;
  }
  const std::vector<FoundFile> files = FindFiles(BytesOf(blocks));
  for (const std::string& line : FoundTableLines(blocks, files, sampleRate, printer.language())) {
    printer.PrintMade(stdout, line);
  }
  printer.Print(Text::CasWritten, static_cast<unsigned>(blocks.size()), target.casPath.c_str());
  bool extracted = true;
  if (!target.extractDir.empty()) extracted = ExtractAndReport(files, blocks, target, printer);
  unsigned inDoubt = 0;
  for (const FoundFile& file : files) inDoubt += FileInDoubt(file, blocks) ? 1 : 0;
  // A run whose files could not be written is no clean one, however its
  // blocks read.
  if (inDoubt == 0 && extracted) {
    printer.Print(Text::AllClean, static_cast<unsigned>(blocks.size()));
  } else if (inDoubt > 0) {
    printer.Print(Text::SomeDoubtful, inDoubt, static_cast<unsigned>(files.size()));
  }
  return inDoubt == 0 && extracted ? ExitStatus::Done : ExitStatus::Failed;
}
