#include "cli/plain_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

constexpr std::optional<int64_t> Refused = std::nullopt;

struct NumberCase {
  std::string word;
  std::optional<int64_t> digits;    // ReadDigits
  std::optional<int64_t> withSign;  // ReadSignedNumber
};

const NumberCase NumberCases[] = {
    {"0", 0, 0},
    {"1200", 1200, 1200},
    {"0010", 10, 10},                            // leading zeros
    {"00000000000000000000000000000002", 2, 2},  // however many, no step towards the ceiling
    {"+20", Refused, 20},                        // a sign for the signed reader only
    {"-1200", Refused, -1200},
    {"-0", Refused, 0},
    {"", Refused, Refused},   // not 0
    {"+", Refused, Refused},  // a sign without digits
    {"-", Refused, Refused},
    {"+-5", Refused, Refused},  // one sign only
    {"--5", Refused, Refused},
    {"- 5", Refused, Refused},  // nothing between sign and digits
    {" 2", Refused, Refused},   // no blank before
    {"\t2", Refused, Refused},
    {"2 ", Refused, Refused},  // nor after
    {"2\n", Refused, Refused},
    {"2abc", Refused, Refused},  // not the leading digits
    {"2,20", Refused, Refused},
    {"1e3", Refused, Refused},   // no exponent
    {"1.5", Refused, Refused},   // no point
    {"0x20", Refused, Refused},  // no hexadecimal
    {"abc", Refused, Refused},
    {"\xd9\xa3", Refused, Refused},  // an Arabic-Indic three is no digit
    {std::string("2\0"
                 "5",
                 3),
     Refused, Refused},                      // a NUL inside
    {"4294967295", 4294967295, 4294967295},  // below the ceiling: as it is
    {"4294967296", PlainNumberCeiling, PlainNumberCeiling},
    {"4294968496", PlainNumberCeiling, PlainNumberCeiling},  // 2^32 + 1200 must not wrap to 1200
    {"123456789012345678901234567890", PlainNumberCeiling, PlainNumberCeiling},
    {"-123456789012345678901234567890", Refused, -PlainNumberCeiling},
};

TEST(PlainNumber, ReadsDecimalDigitsAloneAndHoldsOverlongOnesAtTheCeiling) {
  for (const NumberCase& c : NumberCases) {
    EXPECT_EQ(ReadDigits(c.word), c.digits) << '"' << c.word << '"';
    EXPECT_EQ(ReadSignedNumber(c.word), c.withSign) << '"' << c.word << '"';
  }
}

TEST(PlainNumber, HoldsAHundredThousandDigitsAtTheCeiling) {
  const std::string nines(100000, '9');
  EXPECT_EQ(ReadDigits(nines), PlainNumberCeiling);
  EXPECT_EQ(ReadSignedNumber("-" + nines), -PlainNumberCeiling);
}

}  // namespace
