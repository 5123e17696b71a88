#pragma once
// The header of a recording in a WAV file (RIFF/WAVE, PCM, unsigned 8-bit,
// mono): what comes before its samples, and the pad byte after an odd count.
#include <array>
#include <cstdint>

// The header of a PCM file: RIFF chunk, fmt chunk of 16 bytes, data chunk.
constexpr uint32_t WavHeaderSize = 44;
// RIFF sizes are 32 bits and count the chunk headers after the first 8 bytes.
constexpr uint64_t LargestWavData = UINT32_MAX - (WavHeaderSize - 8) - 1;

// The header of a file of samples at rate; samples at most LargestWavData.
std::array<uint8_t, WavHeaderSize> WavHeader(uint64_t samples, uint32_t rate);

// Whether a pad byte (0) follows the samples: a chunk of odd length has one.
constexpr bool WavPadded(uint64_t samples) { return (samples & 1) != 0; }
