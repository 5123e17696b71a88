#include "tape/crc16.h"

constexpr uint16_t Polynomial = 0x1021;
constexpr uint16_t TopBit = 0x8000;
constexpr int BitsPerByte = 8;

uint16_t Crc16(const uint8_t* bytes, size_t count, uint16_t crc) {
  for (size_t i = 0; i < count; ++i) {
    crc = static_cast<uint16_t>(crc ^ (bytes[i] << BitsPerByte));
    for (int bit = 0; bit < BitsPerByte; ++bit) {
      crc = static_cast<uint16_t>((crc & TopBit) ? (crc << 1) ^ Polynomial : crc << 1);
    }
  }
  return crc;
}
