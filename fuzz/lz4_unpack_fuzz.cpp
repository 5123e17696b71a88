// An LZ4 block as a recording's turbo block brings it: the first two bytes
// the count it must unpack to (low byte first), the rest the block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "decode/lz4_unpack.h"

constexpr size_t ExpectedBytes = 2;
constexpr int BitsPerByte = 8;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < ExpectedBytes) return 0;
  const size_t expected = data[0] | size_t{data[1]} << BitsPerByte;
  const auto unpacked = UnpackLz4(data + ExpectedBytes, size - ExpectedBytes, expected);
  if (unpacked && unpacked->size() != expected) std::abort();
  return 0;
}
