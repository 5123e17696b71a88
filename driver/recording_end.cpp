#include "driver/recording_end.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "driver/extract_files.h"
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
    case Extraction::Outcome::Failed:
      printer.Print(Text::ExtractFailed, extraction.path.c_str(), extraction.error.c_str());
      break;
  }
  return false;
}

}  // namespace

bool MayWriteOutputs(const RecordingTarget& target, const MessagePrinter& printer) {
  std::error_code ignored;
  if (!target.force && std::filesystem::exists(target.casPath, ignored)) {
    printer.Print(Text::OutputExists, target.casPath.c_str());
    return false;
  }
  return true;
}

bool WriteCasFile(const std::string& path, const std::vector<ReadBlock>& blocks, int& error) {
  const std::vector<uint8_t> image = CasImageOf(BytesOf(blocks));
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = errno;
    return false;
  }
  const bool written = std::fwrite(image.data(), 1, image.size(), file) == image.size();
  if (!written) error = errno;
  if (std::fclose(file) != 0 && written) {
    error = errno;
    return false;
  }
  return written;
}

ExitStatus EndRecording(const std::vector<ReadBlock>& blocks, uint32_t sampleRate,
                        const RecordingTarget& target, const MessagePrinter& printer) {
  if (blocks.empty()) {
    printer.Print(Text::NothingFound);
    return ExitStatus::Failed;
  }
  int error = 0;
  if (!WriteCasFile(target.casPath, blocks, error)) {
    printer.Print(Text::CasWriteFailed, target.casPath.c_str(), error);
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
  if (inDoubt == 0) {
    printer.Print(Text::AllClean, static_cast<unsigned>(blocks.size()));
  } else {
    printer.Print(Text::SomeDoubtful, inDoubt, static_cast<unsigned>(files.size()));
  }
  return inDoubt == 0 && extracted ? ExitStatus::Done : ExitStatus::Failed;
}
