#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

// What every number word of the command line is read as: decimal digits
// alone, nothing before, between or after them. A word that is anything else
// is refused, never read as 0 or as the digits it starts with.

// Beyond every number a setting takes: a longer run of digits reads as this,
// so that it is out of range rather than wrapped.
constexpr int64_t PlainNumberCeiling = int64_t{1} << 32;

// The value of a word of decimal digits ("0010" is 10); nothing for an empty
// word or one that holds any other character (a sign, a blank, a point).
std::optional<int64_t> ReadDigits(std::string_view word);

// The same after an optional '+' or '-' ("+20", "-1"); a run of digits
// beyond the ceiling reads as the ceiling, with its sign.
std::optional<int64_t> ReadSignedNumber(std::string_view word);
