#pragma once
// The blocks of a TSX image one by one: how long each is, and what it lays
// out. Loops are the reader's (tsx/tsx_image.cpp).
#include <cstdint>
#include <vector>

#include "tsx/pulse_layout.h"

enum BlockId : uint8_t {
  LoopStart = 0x24,
  LoopEnd = 0x25,
};

enum class BlockFit : uint8_t {
  Whole,     // the block lies within the file
  CutShort,  // a known kind of block that goes beyond the end of the file
  NoLength,  // an unknown kind, and the extension rule's length goes beyond the end
};

struct BlockSize {
  BlockFit fit;
  uint64_t length;  // of the block after its ID byte, when Whole
};

// The block whose ID byte is at image[at].
BlockSize MeasureBlock(const std::vector<uint8_t>& image, uint64_t at);

// The reader's state beyond the pulses: whether an MSX file header has named
// the current file yet, and whether a binary's header awaits its data block;
// and the baud rate MSX blocks (0x4B) are timed to instead of their own, 0
// to keep theirs.
struct ImageLayout {
  PulseLayout pulses;
  bool fileNamed = false;
  bool addressesAwaited = false;
  uint32_t msxBaud = 0;
};

// An MSX block's pulses at a baud rate, as the MSX's own recording makes
// them: a 1 bit's pulses a quarter of a bit long, a 0 bit's twice that, the
// pilot's as a 1 bit's.
struct MsxPulses {
  uint16_t one, zero;
};
MsxPulses MsxPulsesAt(uint32_t baud);

// Lays out the block whose body (after the ID byte) begins at body in the
// tape's bytes, measured Whole. False when it is of a kind that cannot be
// played and was passed over; true for every block that plays or informs.
bool LayBlock(ImageLayout& layout, uint8_t id, uint64_t body);
