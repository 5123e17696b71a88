#pragma once
// The sample encodings a WAVE file holds, turned into floats from -1 to 1.
#include <cstddef>
#include <cstdint>

enum class SampleEncoding { Unsigned8, Signed16, Signed24, Signed32, Float32 };

// The encoding of samples of that many bits, integer or float; false when
// there is none.
bool EncodingFor(bool isFloat, uint16_t bits, SampleEncoding& encoding);

size_t SampleBytes(SampleEncoding encoding);

// Turns count samples at bytes (little-endian) into floats.
void ToFloats(SampleEncoding encoding, const uint8_t* bytes, size_t count, float* out);
