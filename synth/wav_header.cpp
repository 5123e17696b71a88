#include "synth/wav_header.h"

#include <cstring>

namespace {

constexpr uint32_t FormatChunkSize = 16;
constexpr uint16_t PcmFormat = 1;
constexpr uint16_t MonoChannels = 1;
constexpr uint16_t BitsPerSample = 8;

void PutLittleEndian(uint8_t*& at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *at++ = static_cast<uint8_t>(value >> (8 * i));
}

void PutTag(uint8_t*& at, const char (&tag)[5]) {
  std::memcpy(at, tag, 4);
  at += 4;
}

}  // namespace

std::array<uint8_t, WavHeaderSize> WavHeader(uint64_t samples, uint32_t rate) {
  // The pad byte after an odd data chunk counts in the RIFF size.
  const auto data = static_cast<uint32_t>(samples);
  const uint32_t pad = WavPadded(samples) ? 1 : 0;
  std::array<uint8_t, WavHeaderSize> header{};
  uint8_t* at = header.data();
  PutTag(at, "RIFF");
  PutLittleEndian(at, WavHeaderSize - 8 + data + pad, 4);
  PutTag(at, "WAVE");
  PutTag(at, "fmt ");
  PutLittleEndian(at, FormatChunkSize, 4);
  PutLittleEndian(at, PcmFormat, 2);
  PutLittleEndian(at, MonoChannels, 2);
  PutLittleEndian(at, rate, 4);
  PutLittleEndian(at, rate * MonoChannels * BitsPerSample / 8, 4);  // bytes per second
  PutLittleEndian(at, MonoChannels * BitsPerSample / 8, 2);         // bytes per frame
  PutLittleEndian(at, BitsPerSample, 2);
  PutTag(at, "data");
  PutLittleEndian(at, data, 4);
  return header;
}
