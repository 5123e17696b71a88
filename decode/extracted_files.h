#pragma once
// What --extract writes, as values: each file found under its name
// (decode/extract_names.h) with the bytes it is written with.
#include <cstdint>
#include <string>
#include <vector>

#include "decode/turbo_files.h"
#include "formats/found_files.h"

struct ExtractedFile {
  std::string name;
  std::vector<uint8_t> bytes;
};

// A file of the tape's kind its disk form, blocks no header announced their
// bytes as they are, then the turbo files (a ROM as it is, a binary as a
// disk BSAVE file); a file that takes no name is left out.
std::vector<ExtractedFile> ExtractedFiles(const std::vector<FoundFile>& files,
                                          const std::vector<std::vector<uint8_t>>& blocks,
                                          const std::vector<TurboFile>& turbo = {});
