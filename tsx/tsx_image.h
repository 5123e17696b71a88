#pragma once
// TSX tape images: the block format of TZX images (the signature "ZXTape!"
// and 0x1A, a major and a minor version, then blocks, each after its ID
// byte), with block 0x4B added for MSX signals. Timing is in T-states of a
// 3.5 MHz clock, so an image plays at the speed it holds.
#include <array>
#include <cstdint>
#include <vector>

#include "tape/layout.h"

// Whether the input begins as a TSX or TZX image does, version included.
bool IsTsxImage(const std::vector<uint8_t>& input);

// Lays the image out; its bytes become the tape's own. The first file is
// called name, of the kind of the block it begins with, until an MSX file
// header in the image names it. The blocks before where the layout stopped
// are laid out and play; the messages say what was passed over, where and
// why the layout stopped (CutShort, NoLength, OverLimit, BadVersion), or
// that nothing sounds. With msxBaud its MSX blocks (0x4B) play at that baud
// rate instead of their own (tsx/tsx_blocks.h), every other block as it is.
Layout LayOutTsxImage(std::vector<uint8_t> image, const std::array<uint8_t, 6>& name,
                      uint32_t msxBaud = 0);
