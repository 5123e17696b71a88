#pragma once
// An LZ4 block (tape/lz4_block.h) unpacked, as msx/lz4_unpack.asm unpacks
// it on the MSX: a turbo block's payload read back from a recording. Any
// bytes are safe to give it; it reads and writes only within its own.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The bytes, or none unless they unpack to exactly expected bytes.
std::optional<std::vector<uint8_t>> UnpackLz4(const uint8_t* packed, size_t count, size_t expected);
