#include "driver/recording_end.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "driver/extract_files.h"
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
    case Extraction::Outcome::Failed:
      printer.Print(Text::ExtractFailed, extraction.path.c_str(), extraction.error.c_str());
      break;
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
  std::error_code ignored;
  if (!target.force && std::filesystem::exists(target.casPath, ignored)) {
    printer.Print(Text::OutputExists, target.casPath.c_str());
    return false;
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
