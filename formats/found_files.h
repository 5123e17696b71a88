#pragma once
// The files a recording holds, from its blocks as read: which block is a
// file header, which data blocks belong to it, whether what they hold has the
// structure the MSX gives that kind of file, and the file as the MSX would
// keep it on a disk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tape/tape.h"

// What the structure check of a file's data found wrong.
enum class FileProblem : uint8_t {
  None,
  NoData,           // a file header with no data block after it
  BasicLinks,       // a line's link does not point at the next line
  BasicEnd,         // the program has no end (a zero link and CSAVE's zeros after it) in its block
  BinaryLength,     // the data block is shorter than its addresses say
  BinaryAddresses,  // the end address lies before the start
  TextEnd,          // no 1Ah in the text's last block
  TextShort,        // a block of the text shorter than LOAD reads
  HeaderCut,        // NoHeader: a block begins as a file header and ends before one does
};

struct FoundFile {
  TapeFile file;               // NoHeader: blocks that no file header announced, kept as they are
  std::vector<size_t> blocks;  // indexes into the blocks given, its header block first
  // Bytes of the program, the binary's data or the text, as far as read;
  // NoHeader: of its blocks together.
  size_t size = 0;
  FileProblem problem = FileProblem::None;
  // As the MSX keeps it on a disk: a BASIC program after FFh, a binary after
  // FEh and its addresses, a text up to its 1Ah. Empty for NoHeader.
  std::vector<uint8_t> diskFile;
};

std::vector<FoundFile> FindFiles(const std::vector<std::vector<uint8_t>>& blocks);
