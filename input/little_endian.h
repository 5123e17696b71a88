#pragma once
// Values kept least significant byte first, as a RIFF file keeps its
// header's fields and its samples.
#include <cstddef>
#include <cstdint>

constexpr int BitsPerByte = 8;

// The value of the bytes (at most four) at at.
inline uint32_t LittleEndian(const uint8_t* at, size_t bytes) {
  uint32_t value = 0;
  for (size_t i = 0; i < bytes; ++i) value |= static_cast<uint32_t>(at[i]) << (BitsPerByte * i);
  return value;
}

// The same, sign-extended from its top bit.
inline int32_t SignedLittleEndian(const uint8_t* at, size_t bytes) {
  const unsigned shift = static_cast<unsigned>((sizeof(uint32_t) - bytes) * BitsPerByte);
  return static_cast<int32_t>(LittleEndian(at, bytes) << shift) >> shift;
}

inline uint16_t Le16(const uint8_t* at) {
  return static_cast<uint16_t>(LittleEndian(at, sizeof(uint16_t)));
}
inline uint32_t Le32(const uint8_t* at) { return LittleEndian(at, sizeof(uint32_t)); }
