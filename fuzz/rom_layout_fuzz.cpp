// A cartridge ROM image: the first byte picks the image's size (one of the
// sizes taken, or the input's own), the rest fills it from its start, the
// header among it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/rom_layout.h"

constexpr std::array<uint8_t, 6> Name = {'F', 'U', 'Z', 'Z', ' ', ' '};
constexpr size_t Sizes[] = {8 * RomKiB, 16 * RomKiB, 32 * RomKiB};
constexpr size_t SizeChoices = std::size(Sizes) + 1;  // the last: the input's size

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t choice = data[0] % SizeChoices;
  std::vector<uint8_t> rom(data + 1, data + size);
  if (choice < std::size(Sizes)) rom.resize(Sizes[choice]);
  LayOutRom(std::move(rom), Name);
  return 0;
}
