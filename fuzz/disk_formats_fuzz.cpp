// The disk headers of a file: the first byte picks the mode, the rest is
// the whole file. What goes on tape must lie within the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/disk_formats.h"

constexpr uint8_t Modes = 3;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto mode = static_cast<TapeMode>(data[0] % Modes);
  const uint8_t* file = data + 1;
  const size_t length = size - 1;
  const TapeData tape = ExamineDiskHeader(mode, file, length, length);
  if (tape.skip > length) std::abort();
  if (tape.limit != UINT64_MAX && tape.limit > length - tape.skip) std::abort();
  return 0;
}
