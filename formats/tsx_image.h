#pragma once
// TSX tape images: the block format of TZX images (the signature "ZXTape!"
// and 0x1A, a major and a minor version, then blocks, each after its ID
// byte), with block 0x4B added for MSX signals. Timing is in T-states of a
// 3.5 MHz clock, so an image plays at the speed it holds.
#include <array>
#include <cstdint>
#include <vector>

#include "tape/tape.h"

// Where the layout stopped reading the image.
enum class ImageEnd : uint8_t {
  Whole,       // at its end
  CutShort,    // block `block`, of a kind it knows, goes beyond the end of the file
  NoLength,    // block `block` is of a kind it does not know, and no length can be known
  OverLimit,   // block `block` would lay out more than one image may (formats/pulse_layout.h)
  BadVersion,  // a major version other than 1: nothing is laid out
};

// What the layout met, for the messages. Blocks are numbered from 1 in the
// order of the file.
struct ImageReport {
  ImageEnd end = ImageEnd::Whole;
  uint32_t block = 0;
  uint8_t blockId = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint32_t skipped = 0;  // blocks that could not be played and were passed over
  uint32_t firstSkipped = 0;
  uint8_t firstSkippedId = 0;
  uint32_t endlessLoop = 0;  // a loop start with no loop end after it, played once; 0: none
};

// Whether the input begins as a TSX or TZX image does, version included.
bool IsTsxImage(const std::vector<uint8_t>& input);

// Lays the image out; its bytes become the tape's own. The first file is
// called name until an MSX file header in the image names it. The blocks
// before where the layout stopped are laid out and play.
ImageReport LayOutTsxImage(std::vector<uint8_t> image, const std::array<uint8_t, 6>& name,
                           Tape& tape);
