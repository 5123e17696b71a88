#include "driver/key_bytes.h"

namespace {

constexpr uint8_t Escape = 0x1b;
constexpr uint8_t ControlSequence = '[';  // Escape '[': parameters, then a final byte
constexpr uint8_t SingleShift = 'O';      // Escape 'O': one more byte
// A control sequence ends with its first byte in this range.
constexpr uint8_t FinalFirst = 0x40;
constexpr uint8_t FinalLast = 0x7e;

bool IsFinal(uint8_t byte) { return byte >= FinalFirst && byte <= FinalLast; }

// Whether an escape sequence starts at bytes[at]: an Escape followed by '['
// or 'O'.
bool StartsSequence(const uint8_t* bytes, size_t count, size_t at) {
  return bytes[at] == Escape && at + 1 < count &&
         (bytes[at + 1] == ControlSequence || bytes[at + 1] == SingleShift);
}

// Where the escape sequence that starts at bytes[at] ends: one past its last
// byte, and whether that byte has come.
struct SequenceEnd {
  size_t end;
  bool whole;
};

SequenceEnd FindSequenceEnd(const uint8_t* bytes, size_t count, size_t at) {
  size_t end = at + 2;
  if (bytes[at + 1] != SingleShift) {
    while (end < count && !IsFinal(bytes[end])) ++end;
  }
  return end < count ? SequenceEnd{end + 1, true} : SequenceEnd{count, false};
}

}  // namespace

size_t DecodeKeyBytes(const uint8_t* bytes, size_t count, PlayKey* keys, size_t room) {
  size_t found = 0;
  for (size_t at = 0; at < count && found < room;) {
    const uint8_t byte = bytes[at];
    if (StartsSequence(bytes, count, at)) {
      at = FindSequenceEnd(bytes, count, at).end;
      continue;
    }
    if (byte == ' ') keys[found++] = PlayKey::Pause;
    if (byte == 'q' || byte == 'Q' || byte == Escape) keys[found++] = PlayKey::Stop;
    ++at;
  }
  return found;
}

bool EndsInsideSequence(const uint8_t* bytes, size_t count) {
  for (size_t at = 0; at < count;) {
    if (StartsSequence(bytes, count, at)) {
      const SequenceEnd sequence = FindSequenceEnd(bytes, count, at);
      if (!sequence.whole) return true;
      at = sequence.end;
      continue;
    }
    if (bytes[at] == Escape && at + 1 == count) return true;
    ++at;
  }
  return false;
}
