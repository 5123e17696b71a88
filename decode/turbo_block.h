#pragma once
// One turbo block as read back (tape/turbo_format.h): its header's fields,
// its payload as read, and whether its check held. A block whose check
// failed, or that was cut, is kept as read: the user decides.
#include <cstdint>
#include <vector>

struct TurboBlock {
  uint8_t number = 0;  // from 1
  uint8_t flags = 0;
  std::vector<uint8_t> payload;  // as many bytes as were read, up to the header's length
  uint64_t start = 0;            // the sample its pilot began at
  uint64_t end = 0;              // the sample after its last bit
  double bitsPerSecond = 0;      // over the bits read, on the bytes it holds
  // The signal's polarity is the opposite of what the program itself plays
  // without --invert.
  bool inverted = false;
  bool crcGood = false;  // the CRC-16 of header and payload matches the one read
  bool cut = false;      // the signal stopped, or the recording ended, before its check
  bool Clean() const { return crcGood && !cut; }
};
