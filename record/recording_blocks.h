#pragma once
// What a recording's channel held: the blocks the BIOS reads, which go in
// the CAS image, and the turbo blocks read beside them on the same samples,
// each in the order of the tape.
#include <vector>

#include "decode/read_block.h"
#include "decode/turbo_block.h"

struct RecordingBlocks {
  std::vector<ReadBlock> blocks;
  std::vector<TurboBlock> turbo;
};
