#pragma once
#include <cstdint>

// The signal settings of a run. The command line sets all but SampleRate,
// the opened device SampleRate; all are fixed before the first sample.
extern int32_t BaudRate;        // bits per second
extern int8_t Volume;           // distance of both levels from the centre line
extern uint32_t SampleRate;     // samples per second; 0 until the device opens
extern bool InvertedPolarity;   // every cycle starts below the centre line, not above

constexpr int32_t DefaultBaudRate = 1200;
constexpr int8_t DefaultVolume = 10;

// A 1-bit is two cycles, four runs of one level: below four samples per bit
// a run would be shorter than one sample, and no MSX reads the signal.
constexpr uint32_t MinSamplesPerBit = 4;
inline uint32_t MinimumSampleRate() { return static_cast<uint32_t>(BaudRate) * MinSamplesPerBit; }
