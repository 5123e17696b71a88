#pragma once
// CAS tape images, the form most MSX tape software is kept in: the blocks of
// one tape, each after a block mark, with no signal in them. The layout puts
// back what the MSX needs around each block: tones, gaps and the pause
// between files.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tape/layout.h"

// What one image may lay out: more blocks than any tape holds (a 64 MiB image
// of text blocks fits), few enough that the pieces and their places in
// samples stay well under the image's own size.
constexpr uint32_t LargestCasBlocks = 1u << 18;

// What every block of an image begins with.
constexpr std::array<uint8_t, 8> CasBlockMark = {0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74};

// An input that begins with a block mark is an image: played raw, it could
// never load, so no raw file is taken for one that would have worked.
bool IsCasImage(const std::vector<uint8_t>& input);

// Lays out every block of the image, which becomes the tape's bytes: a file
// header after a long tone (and, but for the first block, after the pause of
// pauseMs), its data blocks after a gap and a short tone, any other block
// after a gap and a long tone. Zeros that only align the next mark where the
// MSX reads no further are left out.
// Each file is of the kind its header's type byte gives, a binary with the
// addresses its data block begins with; blocks before the first header make
// a file of the blank name that no header announced. An image of more than
// LargestCasBlocks blocks is laid out up to its last one within, with the
// TooManyBlocks message.
Layout LayOutCasImage(std::vector<uint8_t> image, uint32_t pauseMs);

// An image that holds one binary and nothing else: its header block, then
// its data block, whose addresses span no more bytes than it holds.
struct CasBinary {
  std::array<uint8_t, 6> name;
  BinaryAddresses addresses;
  std::vector<uint8_t> bytes;  // from addresses.start to addresses.end
};
std::optional<CasBinary> SoleBinaryOf(const std::vector<uint8_t>& image);
