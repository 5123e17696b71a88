#pragma once
// Where a run sends the tape: a play through a sound device, or an export
// into a WAV file.
#include <cstdint>
#include <string>

// The WAV file's rate when none is asked for.
constexpr uint32_t DefaultWavSampleRate = 48000;

struct RunTarget {
  std::string wavPath;  // --wav OUT, -o OUT: empty plays; "-" is standard output
  uint32_t wavSampleRate = DefaultWavSampleRate;  // --sample-rate HZ
  // --device NAME; empty for the system's default output (output/device_choice.h
  // says what a name means on each system).
  std::string device;
  // --start N: the file of the tape (of a TSX image, the block) the run
  // begins at, counting from 1; whether the tape has it is known once it is
  // laid out.
  uint32_t startAt = 1;
};
