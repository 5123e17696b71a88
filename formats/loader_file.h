#pragma once
// A Z80 loader of our own as the BIOS loads it, before the tape the loader
// reads: a binary file for BLOAD"CAS:",R at BIOS speed, its code at origin
// with the player's parameters already filled in, run at execute.
#include <array>
#include <cstdint>
#include <vector>

#include "tape/tape.h"

// The loader's code as assembled: its bytes, where they go, where it starts.
struct LoaderCode {
  std::vector<uint8_t> bytes;
  uint16_t origin;
  uint16_t execute;
};

// How long the tones before its two blocks are.
enum class LeadIn { Standard, Brief };

// The file, named name, at the end of the tape: long tone, header, gap,
// short tone, address block and code.
void AddLoaderFile(Tape& tape, const std::array<uint8_t, 6>& name, const LoaderCode& code,
                   LeadIn leadIn);
