#pragma once
// Writes blocks into a CAS image as such images are kept: each block after
// a block mark that begins at a multiple of eight bytes, the zeros before it
// filling the block before.
#include <cstdint>
#include <vector>

std::vector<uint8_t> CasImageOf(const std::vector<std::vector<uint8_t>>& blocks);
