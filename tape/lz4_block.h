#pragma once
// The LZ4 block format, as the packer (formats/lz4_pack.h) writes it and
// the unpackers (decode/lz4_unpack.h, msx/lz4_unpack.asm) read it. A block
// is sequences: a token whose high nibble counts the literals and low
// nibble the match's length beyond the shortest; a nibble of 15 goes on in
// bytes of 255 up to one below 255; the literals; the match's offset back
// from the next byte to write, two bytes low first; the match's length
// bytes. The last sequence stops after its literals.
#include <cstddef>
#include <cstdint>

constexpr size_t Lz4MinMatch = 4;
constexpr uint32_t Lz4NibbleLimit = 15;  // a nibble of it goes on in bytes
constexpr uint32_t Lz4ByteLimit = 255;   // a byte of it goes on in the next
constexpr uint32_t Lz4LiteralShift = 4;  // the literals' nibble in the token
constexpr uint8_t Lz4MatchNibble = 0x0F;
constexpr size_t Lz4OffsetBytes = 2;
constexpr size_t Lz4LargestOffset = 0xFFFF;
// The end rules that let a decoder copy fast: the last bytes are literals,
// and no match starts in the block's last bytes.
constexpr size_t Lz4LastLiterals = 5;
constexpr size_t Lz4LastMatchStart = 12;  // bytes from the end, at least

// The bytes that carry a count beyond its nibble.
constexpr size_t Lz4LengthBytes(size_t count) {
  return count < Lz4NibbleLimit ? 0 : 1 + (count - Lz4NibbleLimit) / Lz4ByteLimit;
}
