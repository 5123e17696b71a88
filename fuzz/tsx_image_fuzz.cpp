// A TSX image of any bytes: its blocks, loops and pulses, as the file is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "tsx/tsx_image.h"

constexpr std::array<uint8_t, 6> Name = {'F', 'U', 'Z', 'Z', ' ', ' '};

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> image(data, data + size);
  if (IsTsxImage(image)) LayOutTsxImage(std::move(image), Name);
  return 0;
}
