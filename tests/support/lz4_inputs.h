#pragma once
// Bytes to pack and unpack, each made by a rule of its own: the cases of
// the LZ4 tests here and on the MSX (tests/tools/lz4_tool.cpp).
#include <cstdint>
#include <string>
#include <vector>

struct Lz4Input {
  std::string name;
  std::vector<uint8_t> bytes;
};

// From none and every length up to 20 to whole turbo blocks of 4096 bytes:
// zeros, a run, random, text, a ROM-like mix, literals and matches past
// their nibbles and first length byte, matches over their own bytes.
std::vector<Lz4Input> Lz4Inputs();
