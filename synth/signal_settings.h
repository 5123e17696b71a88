#pragma once
#include <cstdint>

constexpr int32_t DefaultBaudRate = 1200;
constexpr int8_t DefaultVolume = 10;
// With the long tone after it, a loader has about 8 s to ask for the next
// file: the MSX locks onto any 0.6 s of that tone (docs/formats.md).
constexpr uint32_t DefaultFilePauseMs = 2000;

// The signal settings of a run, made by the command line and passed down;
// the rate is the opened device's (or the WAV file's), known before the
// first sample.
struct SignalSettings {
  int32_t baud = DefaultBaudRate;  // bits per second
  int8_t volume = DefaultVolume;   // distance of both levels from the centre line
  uint32_t rate = 0;      // samples per second; 0 until the device opens or the WAV file's is known
  bool inverted = false;  // every sample mirrored about the centre line (TSX pulses too)
  // Silence before every file of a tape image but the first, in
  // milliseconds: the time a loader just loaded has to run before it asks
  // for the next file.
  uint32_t pauseMs = DefaultFilePauseMs;
};

// The levels above and below the centre line of unsigned 8-bit PCM; with the
// polarity inverted the swing turns sign: every sample is 256 minus the
// normal one, the centre stays.
constexpr uint8_t CentreSample = 0x80;
constexpr uint8_t HighSample(const SignalSettings& settings) {
  return static_cast<uint8_t>(CentreSample +
                              (settings.inverted ? -settings.volume : settings.volume));
}
constexpr uint8_t LowSample(const SignalSettings& settings) {
  return static_cast<uint8_t>(CentreSample -
                              (settings.inverted ? -settings.volume : settings.volume));
}

// A 1-bit is two cycles, four runs of one level: below four samples per bit
// a run would be shorter than one sample, and no MSX reads the signal.
constexpr uint32_t MinSamplesPerBit = 4;
constexpr uint32_t MinimumSampleRate(int32_t baud) {
  return static_cast<uint32_t>(baud) * MinSamplesPerBit;
}
