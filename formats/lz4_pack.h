#pragma once
// Bytes packed as one LZ4 block (the block format alone, no frame), for the
// turbo blocks (tape/turbo_format.h) that msx/lz4_unpack.asm unpacks on the
// MSX. Written for blocks of a few KiB: the parse is optimal in bytes over
// the matches it finds, its time about the square of the count at worst.
#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> PackLz4(const uint8_t* bytes, size_t count);
