#pragma once
// Any input laid out as what it is: a tape image by its first bytes, any
// other file as the mode records it.
#include <array>
#include <cstdint>
#include <vector>

#include "tape/layout.h"
#include "tape/tape_mode.h"

// A CAS image carries its own files and names and takes pauseMs between
// files; a TSX image plays as it is timed, named name until it names its
// files; a raw file is recorded as mode's command would, named name.
Layout LayOutInput(TapeMode mode, std::vector<uint8_t> input, const std::array<uint8_t, 6>& name,
                   uint32_t pauseMs);
