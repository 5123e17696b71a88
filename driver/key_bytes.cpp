#include "driver/key_bytes.h"

namespace {

constexpr uint8_t Escape = 0x1b;
constexpr uint8_t ControlSequence = '[';  // Escape '[': parameters, then a final byte
constexpr uint8_t SingleShift = 'O';      // Escape 'O': one more byte
// A control sequence ends with its first byte in this range.
constexpr uint8_t FinalFirst = 0x40;
constexpr uint8_t FinalLast = 0x7e;

bool IsFinal(uint8_t byte) { return byte >= FinalFirst && byte <= FinalLast; }

// Where the escape sequence that starts at bytes[at] (an Escape followed by
// '[' or 'O') ends, one past its last byte.
size_t SequenceEnd(const uint8_t* bytes, size_t count, size_t at) {
  size_t end = at + 2;
  if (bytes[at + 1] == SingleShift) return end < count ? end + 1 : count;
  while (end < count && !IsFinal(bytes[end])) ++end;
  return end < count ? end + 1 : count;
}

}  // namespace

size_t DecodeKeyBytes(const uint8_t* bytes, size_t count, PlayKey* keys, size_t room) {
  size_t found = 0;
  for (size_t at = 0; at < count && found < room;) {
    const uint8_t byte = bytes[at];
    if (byte == Escape && at + 1 < count &&
        (bytes[at + 1] == ControlSequence || bytes[at + 1] == SingleShift)) {
      at = SequenceEnd(bytes, count, at);
      continue;
    }
    if (byte == ' ') keys[found++] = PlayKey::Pause;
    if (byte == 'q' || byte == 'Q' || byte == Escape) keys[found++] = PlayKey::Stop;
    ++at;
  }
  return found;
}
