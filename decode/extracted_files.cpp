/*
 * Pairs each name from ExtractNames with its file's bytes, matching them by position alone: the
 * tape's files first, then the turbo files.
 */
#include "decode/extracted_files.h"

#include "decode/extract_names.h"

namespace {

std::vector<uint8_t> BytesOf(const FoundFile& file,
                             const std::vector<std::vector<uint8_t>>& blocks) {
  // Only blocks without a header are joined from the raw blocks, in the order the file lists them.
  if (file.file.kind != FileKind::NoHeader) return file.diskFile;
  std::vector<uint8_t> bytes;
  for (const size_t index : file.blocks)
    bytes.insert(bytes.end(), blocks[index].begin(), blocks[index].end());
  return bytes;
}

}  // namespace

std::vector<ExtractedFile> ExtractedFiles(const std::vector<FoundFile>& files,
                                          const std::vector<std::vector<uint8_t>>& blocks,
                                          const std::vector<TurboFile>& turbo) {
  const std::vector<std::string> names = ExtractNames(files, turbo);
  std::vector<ExtractedFile> extracted;
  for (size_t i = 0; i < files.size(); ++i) {
    if (!names[i].empty()) extracted.push_back({names[i], BytesOf(files[i], blocks)});
  }
  for (size_t i = 0; i < turbo.size(); ++i) {
    // Skipped files still hold an empty name, so with 3 files the first turbo name is names[3].
    extracted.push_back({names[files.size() + i], turbo[i].Extracted()});
  }
  return extracted;
}
