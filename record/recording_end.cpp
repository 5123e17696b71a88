#include "record/recording_end.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "formats/cas_writer.h"
#include "formats/found_files.h"
#include "platform/file_writing.h"
#include "record/extract_files.h"
#include "record/file_placing.h"
#include "record/found_table.h"
#include "decode/turbo_files.h"
#include "record/turbo_table.h"

namespace {

std::vector<std::vector<uint8_t>> BytesOf(const std::vector<ReadBlock>& blocks) {
  std::vector<std::vector<uint8_t>> bytes;
  bytes.reserve(blocks.size());
  for (const ReadBlock& block : blocks) bytes.push_back(block.bytes);
  return bytes;
}

// --extract: the files written, or why none are.
bool ExtractAndReport(const std::vector<FoundFile>& files,
                      const std::vector<std::vector<uint8_t>>& blocks,
                      const std::vector<TurboFile>& turbo, const RecordingTarget& target,
                      const MessagePrinter& printer) {
  const Extraction extraction = ExtractFiles(target.extractDir, files, blocks, target.force, turbo);
  switch (extraction.outcome) {
    case Extraction::Outcome::Written:
      for (const std::string& path : extraction.written)
        printer.Print(Text::Extracted, path.c_str());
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

// The CAS image of the blocks put in its place; false, with the message
// said, when it could not be.
bool PlaceCasFile(const std::string& path, const std::vector<std::vector<uint8_t>>& blocks,
                  bool replace, const MessagePrinter& printer) {
  const Placing placing = PlaceFile(path, CasImageOf(blocks), replace);
  switch (placing.outcome) {
    case Placing::Outcome::Written:
      return true;
    case Placing::Outcome::Exists:  // made since the run began
      printer.Print(Text::OutputExists, path.c_str());
      return false;
    case Placing::Outcome::NotPlain:
      printer.Print(Text::NotReplaced, path.c_str());
      return false;
    case Placing::Outcome::Failed:
      printer.Print(Text::CasWriteFailed, path.c_str(), placing.error);
      return false;
  }
  return false;
}

// Whether the CAS image can be made: a file is created there and removed
// again (one there already, which --force replaces, opened for writing and
// left as it is); false with the system's code.
bool CasFileWritable(const std::string& path, int& error) {
  NativeFile file{};
  bool existed = false;
  if (CreateNewFile(path.c_str(), file, error, existed)) {
    CloseWritten(file, error);
    RemoveFile(path.c_str());
    return true;
  }
  if (!existed) return false;
  std::FILE* there = std::fopen(path.c_str(), "r+b");
  if (!there) {
    error = errno;
    return false;
  }
  std::fclose(there);
  return true;
}

// Whether --extract's folder is one or can be made: empty, or the reason
// it cannot, in the system's words.
std::string ExtractFolderRefusal(const std::string& dir) {
  std::filesystem::path folder(dir);
  if (!folder.has_filename()) folder = folder.parent_path();  // "games/"
  std::error_code ignored;
  if (std::filesystem::exists(folder, ignored)) {
    if (std::filesystem::is_directory(folder, ignored)) return {};
    return std::make_error_code(std::errc::not_a_directory).message();
  }
  const std::filesystem::path parent = folder.has_parent_path() ? folder.parent_path() : ".";
  if (std::filesystem::is_directory(parent, ignored)) return {};
  return std::make_error_code(std::errc::no_such_file_or_directory).message();
}

}  // namespace

bool MayWriteOutputs(const RecordingTarget& target, const MessagePrinter& printer) {
  // A link to nothing counts too: the image is not written through it.
  // --force replaces a plain file only: anything else there is refused now,
  // not after the MSX has saved.
  if (PathExists(target.casPath.c_str())) {
    if (!target.force) {
      printer.Print(Text::OutputExists, target.casPath.c_str());
      return false;
    }
    if (!IsPlainFile(target.casPath.c_str())) {
      printer.Print(Text::NotReplaced, target.casPath.c_str());
      return false;
    }
  }
  int error = 0;
  if (!CasFileWritable(target.casPath, error)) {
    printer.Print(Text::CasWriteFailed, target.casPath.c_str(), error);
    return false;
  }
  if (target.extractDir.empty()) return true;
  const std::string refusal = ExtractFolderRefusal(target.extractDir);
  if (refusal.empty()) return true;
  printer.Print(Text::ExtractFailed, target.extractDir.c_str(), refusal.c_str());
  return false;
}

bool WriteCasFile(const std::string& path, const std::vector<ReadBlock>& blocks, bool replace,
                  const MessagePrinter& printer) {
  return PlaceCasFile(path, BytesOf(blocks), replace, printer);
}

ExitStatus EndRecording(const RecordingBlocks& found, uint32_t sampleRate, bool inputWhole,
                        const RecordingTarget& target, const MessagePrinter& printer) {
  const std::vector<ReadBlock>& blocks = found.blocks;
  if (blocks.empty() && found.turbo.empty()) {
    printer.Print(Text::NothingFound);
    return ExitStatus::Failed;
  }
  // A live recording has kept its image as it went; a recording file's is
  // made now, where none is unless --force was given.
  const bool kept = target.recording.empty();
  const std::vector<std::vector<uint8_t>> bytes = BytesOf(blocks);
  if (!PlaceCasFile(target.casPath, bytes, kept || target.force, printer)) {
    return ExitStatus::Failed;
  }
  const std::vector<FoundFile> files = FindFiles(bytes);
  const std::vector<TurboFile> turbo = FindTurboFiles(blocks, files, found.turbo);
  const Language language = printer.language();
  std::vector<std::string> lines = FoundTableLines(blocks, files, sampleRate, language);
  const auto firstTurbo = static_cast<unsigned>(files.size() + 1);
  for (std::string& line : TurboTableLines(turbo, found.turbo, firstTurbo, sampleRate, language)) {
    lines.push_back(std::move(line));
  }
  for (const std::string& line : lines) printer.PrintMade(stdout, line);
  printer.Print(Text::CasWritten, static_cast<unsigned>(blocks.size()), target.casPath.c_str());
  if (!turbo.empty()) printer.Print(Text::TurboNotInCas);
  bool extracted = true;
  if (!target.extractDir.empty())
    extracted = ExtractAndReport(files, bytes, turbo, target, printer);
  unsigned inDoubt = 0;
  for (const FoundFile& file : files) inDoubt += FileInDoubt(file, blocks) ? 1 : 0;
  for (const TurboFile& file : turbo) inDoubt += file.InDoubt() ? 1 : 0;
  const auto fileCount = static_cast<unsigned>(files.size() + turbo.size());
  // A turbo block read again after a bad copy counts once.
  size_t blockCount = blocks.size();
  for (const TurboFile& file : turbo) {
    blockCount += static_cast<size_t>(std::count_if(
        file.parts.begin(), file.parts.end(), [](const TurboPart& part) { return part.block; }));
  }
  // A run whose input failed or whose files could not be written is no
  // clean one, however its blocks read.
  const bool whole = inputWhole && extracted;
  if (inDoubt == 0 && whole) {
    printer.Print(Text::AllClean, static_cast<unsigned>(blockCount));
  } else if (inDoubt > 0) {
    printer.Print(Text::SomeDoubtful, inDoubt, fileCount);
  }
  return inDoubt == 0 && whole ? ExitStatus::Done : ExitStatus::Failed;
}
