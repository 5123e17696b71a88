#pragma once
// The Z80 loader that brings a cartridge ROM image from tape into RAM
// (msx/rom_loader.asm), as assembled at build time: its bytes and the
// addresses in it the player fills in.
#include <cstddef>
#include <cstdint>

struct RomLoader {
  const uint8_t* bytes;
  size_t length;
  uint16_t origin;       // where its first byte goes
  uint16_t execute;      // where BLOAD's ,R starts it
  uint16_t blocksAt;     // byte: how many blocks follow on the tape
  uint16_t baseAt;       // word: where the ROM goes
  uint16_t mirrorAt;     // word: where a 16 KiB ROM is seen again, 0 for nowhere
  uint16_t blockLength;  // the ROM's bytes in each block
};

RomLoader TheRomLoader();
