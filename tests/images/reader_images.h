#pragma once
// CAS images for the reader's tests, made here from the MSX's own file
// format, with the blocks they hold; and a reading of a whole signal.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "decode/read_block.h"

using Bytes = std::vector<uint8_t>;

struct TestImage {
  Bytes image;
  std::vector<Bytes> blocks;  // in the order of the image, without padding
  std::vector<Bytes> held;    // each block as the image holds it, with its padding
};

// A tokenized BASIC program, a binary and an ASCII text of two blocks.
// Padded, every mark but the first is put at a multiple of 8 by zeros after
// the block before it, as some tools write images.
TestImage ThreeFiles(bool padded = false);

// An image of these blocks, each after its mark, with no padding.
TestImage ImageOf(const std::vector<Bytes>& blocks);

// Reads a whole signal fed in pieces of chunk samples, then finished.
std::vector<ReadBlock> ReadSignal(const std::vector<float>& signal, uint32_t rate, size_t chunk);
