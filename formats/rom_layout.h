#pragma once
// A cartridge ROM image as a tape an MSX with only its cassette port can
// run: first the loader (formats/rom_loader.h) as a binary for
// BLOAD"CAS:",R, then after a pause the ROM's bytes in blocks, each after a
// long tone: the block's number from 1, the loader's block length of bytes,
// then the 16-bit sum of the number and the bytes, low byte first.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tape/layout.h"

constexpr uint32_t RomKiB = 1024;
constexpr uint32_t LargestRom = 32 * RomKiB;   // beyond it a cartridge needs a mapper
constexpr uint32_t LoaderStartPauseMs = 1500;  // BLOAD ends, the loader starts, finds RAM

// The ROM at 8000h, as its header's entries ask, or at 4000h.
uint16_t RomBase(const std::vector<uint8_t>& rom);

// Where a 16 KiB ROM is seen again (the other page of the two), 0 for
// nowhere: a loader mirrors it there, as a cartridge's half-decoded slot.
uint16_t RomMirror(uint64_t romSize, uint16_t base);

// Why no cassette-only MSX can run the ROM: RomMapper (over 32 KiB),
// RomSize (not 8, 16 or 32 KiB), RomNoHeader (no "AB" at its start); none
// when one can.
std::optional<LayoutNote> RomRefusal(const std::vector<uint8_t>& rom);

// The tape, or an empty one and why not (RomRefusal).
Layout LayOutRom(std::vector<uint8_t> rom, const std::array<uint8_t, 6>& name);
