// A CAS image of any bytes: its blocks, headers and the addresses in them.
// The first byte picks the pause between files, in tenths of a second.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/cas_image.h"

constexpr uint32_t PauseStepMs = 100;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::vector<uint8_t> image(data + 1, data + size);
  if (IsCasImage(image)) LayOutCasImage(std::move(image), data[0] * PauseStepMs);
  return 0;
}
