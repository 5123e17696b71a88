// Any bytes up to a turbo block's, packed and unpacked again: the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "decode/lz4_unpack.h"
#include "formats/lz4_pack.h"
#include "tape/turbo_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const size_t count = std::min<size_t>(size, TurboBlockBytes);
  const std::vector<uint8_t> packed = PackLz4(data, count);
  const auto unpacked = UnpackLz4(packed.data(), packed.size(), count);
  if (!unpacked || !std::equal(unpacked->begin(), unpacked->end(), data)) std::abort();
  return 0;
}
