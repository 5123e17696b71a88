#pragma once
// CAS images for the reader's tests, made here from the MSX's own file
// format, with the blocks they hold; and a reading of a whole signal.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/read_block.h"

using Bytes = std::vector<uint8_t>;

struct TestImage {
  Bytes image;                // no padding: each block is all that follows its mark
  std::vector<Bytes> blocks;  // in the order of the image
};

// A tokenized BASIC program, a binary and an ASCII text of two blocks.
TestImage ThreeFiles();

// Reads a whole signal fed in pieces of chunk samples, then finished.
std::vector<ReadBlock> ReadSignal(const std::vector<float>& signal, uint32_t rate, size_t chunk);
