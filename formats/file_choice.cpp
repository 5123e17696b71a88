#include "formats/file_choice.h"

#include <algorithm>
#include <cctype>

#include "formats/lay_out.h"
#include "formats/rom_layout.h"
#include "formats/turbo_input.h"

namespace {

constexpr const char* RomExtensions[] = {".rom", ".mx1", ".mx2"};

// The MSX pads a name shorter than six characters with spaces.
constexpr uint8_t NamePadding = 0x20;

}  // namespace

bool NamedAsRom(const std::string& path) {
  auto lower = [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  for (const std::string_view extension : RomExtensions) {
    if (path.size() < extension.size()) continue;
    const std::string_view end = std::string_view(path).substr(path.size() - extension.size());
    if (std::equal(end.begin(), end.end(), extension.begin(),
                   [&](char a, char b) { return lower(a) == b; })) {
      return true;
    }
  }
  return false;
}

std::array<uint8_t, 6> NameFieldOf(std::string_view fileName) {
  std::array<uint8_t, 6> field;
  field.fill(NamePadding);
  for (size_t i = 0; i < field.size() && i < fileName.size(); ++i) {
    field[i] = static_cast<uint8_t>(fileName[i]);
  }
  return field;
}

Layout LayOutFile(const std::string& path, std::vector<uint8_t> input,
                  const std::array<uint8_t, 6>& name, const FileChoice& choice) {
  const bool rom = choice.romImage || NamedAsRom(path);
  const NamedImage named = ImageNamedBy(path);
  if (choice.turboSpeed != 0) {
    return LayOutTurboInput(std::move(input), name,
                            {choice.mode, rom, named, choice.pauseMs, choice.turboSpeed});
  }
  if (rom) return LayOutRom(std::move(input), name);
  return LayOutInput(choice.mode, std::move(input), name, choice.pauseMs, named);
}
