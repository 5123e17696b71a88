#pragma once
// Any input under --turbo. What carries its addresses goes in turbo blocks
// (formats/turbo_layout.h): a cartridge ROM, a disk BSAVE file in any mode,
// a CAS image of one binary alone. Whatever else the MSX's own routines
// must read (programs, texts, raw files, other images) is laid out as
// without --turbo at BiosTurboBaud, a TSX image's MSX blocks timed to it,
// with the BiosSpeedOnly message.
#include <array>
#include <cstdint>
#include <vector>

#include "formats/lay_out.h"
#include "tape/layout.h"
#include "tape/tape_mode.h"

struct TurboInput {
  TapeMode mode;
  bool rom;  // a cartridge ROM image, by its name or --rom
  NamedImage named;
  uint32_t pauseMs;
  uint32_t speed;  // one of TurboSpeeds
};

Layout LayOutTurboInput(std::vector<uint8_t> input, const std::array<uint8_t, 6>& name,
                        const TurboInput& how);
