#pragma once
// Reads the turbo blocks (tape/turbo_format.h) out of the program's own
// 8-bit output, by the exact lengths of its runs between level changes,
// without the program's reader: a pilot of like cycles, the mark, then
// cycles of the pilot's length (0) or of one longer length (1). Whatever
// is no turbo block (the first stage's BIOS blocks, silence) is passed
// over; a turbo block whose cycles are of neither length, or not those of a
// speed of the format at the rate, throws.
#include <cstdint>
#include <string>
#include <vector>

struct DecodedTurboBlock {
  uint8_t number;
  uint8_t flags;
  std::vector<uint8_t> payload;
  bool crcGood;
};

std::vector<DecodedTurboBlock> DecodeTurbo(const std::vector<uint8_t>& samples, uint32_t rate);

// One line per block: number, flags, length, CRC ok or bad, payload in hex.
std::string DescribeTurbo(const std::vector<DecodedTurboBlock>& blocks);
