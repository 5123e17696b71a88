// The bytes a terminal sends in key mode: the first byte is the room for
// keys, the rest the bytes read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "terminal/key_bytes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t room = data[0];
  // Exactly the room, so that ASan sees a key written past it.
  std::vector<PlayKey> keys(room);
  if (DecodeKeyBytes(data + 1, size - 1, keys.data(), room) > room) std::abort();
  EndsInsideSequence(data + 1, size - 1);
  return 0;
}
