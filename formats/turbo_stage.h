#pragma once
// A turbo tape's first stage (formats/turbo_loader.h) found again among the
// files a recording holds: what the player told it of the file it loads.
#include <cstdint>
#include <optional>
#include <vector>

#include "formats/found_files.h"

struct TurboStage {
  uint8_t blocks;    // turbo blocks after it
  uint16_t base;     // where the first block's bytes go
  uint16_t length;   // the file's bytes in all
  uint16_t execute;  // a binary's, 0 for a ROM
  uint8_t kind;      // TurboLoadsRom or TurboLoadsBinary, as read
};

// The stage's parameters when the file is our first stage: a binary at its
// origin holding its code, byte for byte outside the parameters.
std::optional<TurboStage> TurboStageOf(const FoundFile& found);

// A binary as the MSX keeps it on a disk: FEh, its addresses, its bytes.
std::vector<uint8_t> DiskBinaryOf(const BinaryAddresses& addresses,
                                  const std::vector<uint8_t>& bytes);
