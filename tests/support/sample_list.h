#pragma once
// Sample tables as the tests write them by hand.
#include <cstdint>
#include <string>
#include <vector>

using Samples = std::vector<uint8_t>;

// Expands a list written as "8 × 138, 121, 8 × 118": "n × v" stands for n
// successive samples of value v, a lone number for one sample.
Samples Expand(const std::string& list);
