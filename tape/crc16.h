#pragma once
// The turbo blocks' check: CRC-16 with polynomial 1021h, from FFFFh, no
// reflection and no final inversion (CRC-16/CCITT-FALSE), as the Z80
// reader computes it byte by byte.
#include <cstddef>
#include <cstdint>

constexpr uint16_t Crc16Start = 0xFFFF;

uint16_t Crc16(const uint8_t* bytes, size_t count, uint16_t crc = Crc16Start);
