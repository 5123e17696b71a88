#include "input/riff_samples.h"

#include <cstring>

#include "input/little_endian.h"

namespace {

// Full scale of each integer width: the most negative value reads as -1.
constexpr float Scale8 = 128.0f;
constexpr float Scale16 = 32768.0f;
constexpr float Scale24 = 8388608.0f;
constexpr float Scale32 = 2147483648.0f;
constexpr int Unsigned8Centre = 128;
constexpr uint16_t Bits8 = 8;
constexpr uint16_t Bits16 = 16;
constexpr uint16_t Bits24 = 24;
constexpr uint16_t Bits32 = 32;

}  // namespace

bool EncodingFor(bool isFloat, uint16_t bits, SampleEncoding& encoding) {
  if (isFloat) {
    if (bits != Bits32) return false;
    encoding = SampleEncoding::Float32;
    return true;
  }
  switch (bits) {
    case Bits8:
      encoding = SampleEncoding::Unsigned8;
      return true;
    case Bits16:
      encoding = SampleEncoding::Signed16;
      return true;
    case Bits24:
      encoding = SampleEncoding::Signed24;
      return true;
    case Bits32:
      encoding = SampleEncoding::Signed32;
      return true;
    default:
      return false;
  }
}

size_t SampleBytes(SampleEncoding encoding) {
  switch (encoding) {
    case SampleEncoding::Unsigned8:
      return Bits8 / BitsPerByte;
    case SampleEncoding::Signed16:
      return Bits16 / BitsPerByte;
    case SampleEncoding::Signed24:
      return Bits24 / BitsPerByte;
    case SampleEncoding::Signed32:
    case SampleEncoding::Float32:
      break;
  }
  return Bits32 / BitsPerByte;
}

void ToFloats(SampleEncoding encoding, const uint8_t* bytes, size_t count, float* out) {
  const size_t width = SampleBytes(encoding);
  for (size_t i = 0; i < count; ++i, bytes += width) {
    switch (encoding) {
      case SampleEncoding::Unsigned8:
        out[i] = static_cast<float>(bytes[0] - Unsigned8Centre) / Scale8;
        break;
      case SampleEncoding::Signed16:
        out[i] = static_cast<float>(SignedLittleEndian(bytes, width)) / Scale16;
        break;
      case SampleEncoding::Signed24:
        out[i] = static_cast<float>(SignedLittleEndian(bytes, width)) / Scale24;
        break;
      case SampleEncoding::Signed32:
        // Through double: a float holds only 24 bits of the value.
        out[i] =
            static_cast<float>(static_cast<double>(SignedLittleEndian(bytes, width)) / Scale32);
        break;
      case SampleEncoding::Float32: {
        uint32_t raw = LittleEndian(bytes, width);
        std::memcpy(&out[i], &raw, sizeof(float));
        break;
      }
    }
  }
}
