#include "tape/crc16.h"

#include <gtest/gtest.h>

#include <cstring>

// The catalogued check value of CRC-16/CCITT-FALSE, and a sum continued
// across two calls as the reader continues it from header to payload.
TEST(Crc16, GivesTheCataloguedCheckValue) {
  const char* digits = "123456789";
  const auto* bytes = reinterpret_cast<const uint8_t*>(digits);
  EXPECT_EQ(Crc16(bytes, std::strlen(digits)), 0x29B1);
  EXPECT_EQ(Crc16(bytes + 4, 5, Crc16(bytes, 4)), 0x29B1);
  EXPECT_EQ(Crc16(bytes, 0), Crc16Start);
}
