#include "cli/plain_number.h"

#include <algorithm>

namespace {

constexpr int64_t DecimalBase = 10;
constexpr char Plus = '+';
constexpr char Minus = '-';

// Only the ten ASCII digits: no locale's other digits, no blank.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int64_t> ReadDigits(std::string_view word) {
  if (word.empty()) return std::nullopt;
  int64_t value = 0;
  for (const char c : word) {
    if (!IsDigit(c)) return std::nullopt;
    value = std::min(value * DecimalBase + (c - '0'), PlainNumberCeiling);
  }
  return value;
}

std::optional<int64_t> ReadSignedNumber(std::string_view word) {
  const bool negative = !word.empty() && word.front() == Minus;
  if (!word.empty() && (word.front() == Plus || word.front() == Minus)) word.remove_prefix(1);
  const std::optional<int64_t> value = ReadDigits(word);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}
