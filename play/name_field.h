#pragma once
#include <array>
#include <cstdint>
#include <string>

// The six bytes of the tape's name field: the first six of the path's base
// name, padded with spaces as the MSX pads its own names.
std::array<uint8_t, 6> NameField(const std::string& path);
