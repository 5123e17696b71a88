#pragma once
// --extract: each file found written into a folder as the MSX saved it,
// under decode/extract_names.h's names. Either all of them are written or,
// on a failure, none that this run created is left.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/found_files.h"
#include "decode/turbo_files.h"

struct Extraction {
  enum class Outcome { Written, Exists, NotPlain, Failed };
  Outcome outcome = Outcome::Written;
  std::vector<std::string> written;  // Written: the paths, in the files' order
  // Exists: a file there already (nothing written); NotPlain: a link, a
  // folder or a device where a file would be replaced; Failed: what could
  // not be made.
  std::string path;
  std::string error;  // Failed: the system's text
};

// Writes the files into dir, made when it is not there: a file of the tape's
// kind its disk form, blocks no header announced their bytes as they are,
// then the turbo files (a ROM as it is, a binary as a disk BSAVE file).
// An existing file is replaced only with force, and only a plain file: what
// a link there points to is never written.
Extraction ExtractFiles(const std::string& dir, const std::vector<FoundFile>& files,
                        const std::vector<std::vector<uint8_t>>& blocks, bool force,
                        const std::vector<TurboFile>& turbo = {});
