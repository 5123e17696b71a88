/*
 * Splits a list at its commas and reads each item as a count and a value, or as a value counted
 * once.
 */
#include "tests/support/sample_list.h"

#include <cstdlib>
#include <sstream>

Samples Expand(const std::string& list) {
  const std::string times = "×";
  Samples samples;
  std::istringstream items(list);
  std::string item;
  while (std::getline(items, item, ',')) {
    if (item.find_first_not_of(' ') == std::string::npos) continue;  // "a, b, "
    const size_t at = item.find(times);
    // atoi skips leading blanks and stops at the sign: "8 × 138" gives 8 here, 138 below.
    const int count = at == std::string::npos ? 1 : std::atoi(item.c_str());
    const int value = std::atoi(item.c_str() + (at == std::string::npos ? 0 : at + times.size()));
    samples.insert(samples.end(), count, static_cast<uint8_t>(value));
  }
  return samples;
}
