#include "tests/images/wide_wav.h"

namespace {

constexpr uint32_t Rate = 48000;
constexpr uint8_t Silence8 = 0x80;        // unsigned 8-bit: the centre line
constexpr uint32_t HeaderAfterSize = 36;  // "WAVE", the fmt chunk and the data chunk's header
constexpr uint32_t FormatSize = 16;
constexpr uint16_t FormatPcm = 1;
constexpr uint16_t Bits = 8;
constexpr int BitsPerByte = 8;
constexpr int WordBytes = 2;
constexpr int LongBytes = 4;

}  // namespace

std::vector<uint8_t> SilentWav8(uint16_t channels, size_t frames) {
  std::vector<uint8_t> bytes;
  auto put = [&bytes](uint32_t value, int size) {
    for (int b = 0; b < size; ++b)
      bytes.push_back(static_cast<uint8_t>(value >> (BitsPerByte * b)));
  };
  auto tag = [&bytes](const char* text) {
    for (int i = 0; i < LongBytes; ++i) bytes.push_back(static_cast<uint8_t>(text[i]));
  };
  const uint32_t data = static_cast<uint32_t>(frames * channels);
  tag("RIFF");
  put(HeaderAfterSize + data, LongBytes);
  tag("WAVE");
  tag("fmt ");
  put(FormatSize, LongBytes);
  put(FormatPcm, WordBytes);
  put(channels, WordBytes);
  put(Rate, LongBytes);
  put(Rate * channels, LongBytes);  // bytes a second
  put(channels, WordBytes);         // a frame: a byte a channel
  put(Bits, WordBytes);
  tag("data");
  put(data, LongBytes);
  bytes.resize(bytes.size() + data, Silence8);
  return bytes;
}
