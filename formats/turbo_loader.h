#pragma once
// The Z80 first stage of a turbo tape (msx/turbo_loader.asm), as assembled
// at build time: its bytes and the addresses in it the player fills in.
#include <cstddef>
#include <cstdint>

struct TurboLoader {
  const uint8_t* bytes;
  size_t length;
  uint16_t origin;     // where its first byte goes
  uint16_t execute;    // where BLOAD's ,R starts it
  uint16_t blocksAt;   // byte: how many turbo blocks follow
  uint16_t baseAt;     // word: where the first block's bytes go
  uint16_t lengthAt;   // word: the file's bytes in all
  uint16_t startAt;    // word: a binary's execution address, 0 for a ROM
  uint16_t mirrorAt;   // word: where a 16 KiB ROM is seen again, 0 for nowhere
  uint16_t kindAt;     // byte: TurboLoadsRom or TurboLoadsBinary
  uint16_t bufferEnd;  // one past the last byte the loader uses, its buffer's included
  // The offsets of the high bytes of its own addresses: moved by whole
  // pages, each goes up by as many.
  const uint16_t* relocations;
  size_t relocationCount;
};

// The loader moves by whole pages of this many bytes.
constexpr uint16_t TurboLoaderPage = 0x100;

constexpr uint8_t TurboLoadsRom = 0;
constexpr uint8_t TurboLoadsBinary = 1;

TurboLoader TheTurboLoader();
