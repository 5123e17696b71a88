#pragma once
// A file laid out as what its name and content say it is, with the
// player's choices: the layout the console's play and the page share.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tape/layout.h"
#include "tape/tape_mode.h"

struct FileChoice {
  TapeMode mode;
  bool romImage;        // --rom: a cartridge ROM image whatever its name
  uint32_t turboSpeed;  // 0, or one of TurboSpeeds (--turbo)
  uint32_t pauseMs;
};

// The names cartridge dumps go by: .rom, .mx1 or .mx2, in any case.
bool NamedAsRom(const std::string& path);

// The six bytes of the tape's name field from a file's name (no folder):
// its first six, padded with spaces as the MSX pads its own names.
std::array<uint8_t, 6> NameFieldOf(std::string_view fileName);

// The input at path laid out under name: in turbo blocks where a turbo
// speed is chosen, behind the ROM loader for a ROM image, else as
// formats/lay_out.h chooses among the images and the mode's raw file.
Layout LayOutFile(const std::string& path, std::vector<uint8_t> input,
                  const std::array<uint8_t, 6>& name, const FileChoice& choice);
