#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "tape/layout.h"
#include "tape/tape_mode.h"

// The most a raw binary can hold: BLOAD stores from start to end inclusive
// within the 64 KiB address space.
constexpr uint64_t LargestRawBinary = 65536;

// Lays out a file as the given BASIC command would have recorded it: long
// tone, ten file-type bytes, the name field, then its blocks. The file's
// bytes become the tape's own, a text's with its line ends as the MSX reads
// them (formats/msx_text.h). A raw binary the MSX could not load gives an
// empty tape and the TooLarge message.
Layout LayOutRawFile(TapeMode mode, std::vector<uint8_t> file, const std::array<uint8_t, 6>& name);
