#pragma once
#include <cstdint>

// The signal settings of a run. The command line sets all but SampleRate,
// the opened device (or the WAV file's rate) SampleRate; all are fixed
// before the first sample.
extern int32_t BaudRate;        // bits per second
extern int8_t Volume;           // distance of both levels from the centre line
extern uint32_t SampleRate;     // samples per second; 0 until the device opens
extern bool InvertedPolarity;   // every sample mirrored about the centre line (TSX pulses too)
// Silence before every file of a tape image but the first, in milliseconds:
// the time a loader just loaded has to run before it asks for the next file.
extern uint32_t FilePauseMs;

constexpr int32_t DefaultBaudRate = 1200;
constexpr int8_t DefaultVolume = 10;
// With the long tone after it, a loader has about 8 s to ask for the next
// file: the MSX locks onto any 0.6 s of that tone (README).
constexpr uint32_t DefaultFilePauseMs = 2000;

// The same settings as one value, made by the command line and passed down.
struct SignalSettings {
  int32_t baud = DefaultBaudRate;
  int8_t volume = DefaultVolume;
  uint32_t rate = 0;  // samples per second; 0 until the device opens or the WAV file's is known
  bool inverted = false;
  uint32_t pauseMs = DefaultFilePauseMs;
};

// A 1-bit is two cycles, four runs of one level: below four samples per bit
// a run would be shorter than one sample, and no MSX reads the signal.
constexpr uint32_t MinSamplesPerBit = 4;
inline uint32_t MinimumSampleRate() { return static_cast<uint32_t>(BaudRate) * MinSamplesPerBit; }
