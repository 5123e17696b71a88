#pragma once
// Any input laid out as what it is: a tape image by its first bytes, any
// other file as the mode records it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tape/layout.h"
#include "tape/tape_mode.h"

// The tape image a path's name ending says the file is: .cas or .tsx, in
// any case.
enum class NamedImage : uint8_t { None, Cas, Tsx };
NamedImage ImageNamedBy(const std::string& path);

// A CAS image carries its own files and names and takes pauseMs between
// files; a TSX image plays as it is timed, named name until it names its
// files; a raw file is recorded as mode's command would, named name. A file
// named as an image that holds none is not played as a raw file, which
// would last minutes for nothing: nothing is laid out, with the
// NotCasImage or NotTsxImage message.
Layout LayOutInput(TapeMode mode, std::vector<uint8_t> input, const std::array<uint8_t, 6>& name,
                   uint32_t pauseMs, NamedImage named = NamedImage::None);
