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
// at addresses.execute once loaded, as BLOAD"CAS:",R would. The first stage
// moves by whole pages out of their way, between page 1 (BASIC's ROM) and
// BASIC's work area; refused (TurboBinaryPlace) where no such place is
// left, or where they would overwrite BASIC's work area past
// TurboBinaryLast. The speed, for both, is one of TurboSpeeds.
Layout LayOutTurboBinary(std::vector<uint8_t> bytes, const BinaryAddresses& addresses,
                         const std::array<uint8_t, 6>& name, uint32_t speed);
