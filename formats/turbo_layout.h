#pragma once
// A cartridge ROM image or a binary as a turbo tape (tape/turbo_format.h):
// the first stage (formats/turbo_loader.h) as a binary for BLOAD"CAS:",R at
// BIOS speed, then the file's bytes in turbo blocks, each a group of its
// own (a skip back goes back one block), packed where packing pays.
#include <array>
#include <cstdint>
#include <vector>

#include "tape/layout.h"
#include "tape/tape.h"  // BinaryAddresses

// The last byte a binary may fill: BASIC's work area follows.
constexpr uint16_t TurboBinaryLast = 0xF37F;

// The ROM as LayOutRom takes it, refused for the same reasons.
Layout LayOutTurboRom(std::vector<uint8_t> rom, const std::array<uint8_t, 6>& name, uint32_t speed);

// A binary's bytes from addresses.start to addresses.end inclusive, started
// at addresses.execute once loaded, as BLOAD"CAS:",R would; refused
// (TurboBinaryPlace) where they would overwrite the first stage, its
// buffer, or BASIC's work area past TurboBinaryLast. The speed, for both,
// is one of TurboSpeeds.
Layout LayOutTurboBinary(std::vector<uint8_t> bytes, const BinaryAddresses& addresses,
                         const std::array<uint8_t, 6>& name, uint32_t speed);
