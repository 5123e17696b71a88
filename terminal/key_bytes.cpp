#include "terminal/key_bytes.h"

#include <string_view>

namespace {

constexpr uint8_t Escape = 0x1b;
constexpr uint8_t ControlSequence = '[';  // Escape '[': parameters, then a final byte
constexpr uint8_t SingleShift = 'O';      // Escape 'O': one more byte
// A control sequence ends with its first byte in this range.
constexpr uint8_t FinalFirst = 0x40;
constexpr uint8_t FinalLast = 0x7e;

// The sequences of our keys: the arrows as a terminal sends them in its
// normal mode (CSI) and in its application mode (SS3), and Home in those and
// as the editing keypad's key (CSI 1 ~, or 7 ~ on rxvt).
struct SequenceKey {
  const char* bytes;  // after the Escape
  PlayKey key;
};
constexpr SequenceKey SequenceKeys[] = {
    {"[C", PlayKey::Next},     {"OC", PlayKey::Next},  {"[D", PlayKey::Previous},
    {"OD", PlayKey::Previous}, {"[H", PlayKey::Home},  {"OH", PlayKey::Home},
    {"[1~", PlayKey::Home},    {"[7~", PlayKey::Home},
};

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

// The key of the whole sequence bytes[at, end), if it is one of ours.
const SequenceKey* KeyOfSequence(const uint8_t* bytes, size_t at, size_t end) {
  const std::string_view sequence(reinterpret_cast<const char*>(bytes + at + 1), end - at - 1);
  for (const SequenceKey& entry : SequenceKeys) {
    if (sequence == entry.bytes) return &entry;
  }
  return nullptr;
}

}  // namespace

size_t DecodeKeyBytes(const uint8_t* bytes, size_t count, PlayKey* keys, size_t room) {
  size_t found = 0;
  for (size_t at = 0; at < count && found < room;) {
    const uint8_t byte = bytes[at];
    if (StartsSequence(bytes, count, at)) {
      const SequenceEnd sequence = FindSequenceEnd(bytes, count, at);
      const SequenceKey* ours = sequence.whole ? KeyOfSequence(bytes, at, sequence.end) : nullptr;
      if (ours) keys[found++] = ours->key;
      at = sequence.end;
      continue;
    }
    if (byte == ' ') keys[found++] = PlayKey::Pause;
    if (byte == '0') keys[found++] = PlayKey::Home;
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
