#pragma once
// A WAV file of 8-bit PCM silence in any number of channels, written out
// here from the RIFF layout: the headers of the readers' and the decode's
// memory tests.
#include <cstddef>
#include <cstdint>
#include <vector>

std::vector<uint8_t> SilentWav8(uint16_t channels, size_t frames);
