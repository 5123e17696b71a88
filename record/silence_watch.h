#pragma once
// How long a live recording has been silent: the end of a recording is the
// MSX falling silent, whatever the reader made of its signal. A block broken
// by a dropout is followed by the rest of its signal, and of the tape: any
// signal keeps the recording going, only the noise of the input does not.
#include <cstdint>
#include <span>

class SilenceWatch {
 public:
  explicit SilenceWatch(uint32_t sampleRate);

  // The next samples of the input, from -1 to 1.
  void Feed(std::span<const float> samples);
  // The samples fed since the last one that held a signal.
  uint64_t SilentSamples() const { return fed_ - lastHeard_; }

 private:
  float blockGain_;
  float levelStep_;
  float loudestStep_;
  float filtered_ = 0;
  float input_ = 0;
  float level_ = 0;
  float sustained_ = 0;  // the level over a longer time, for the loudest
  float loudest_ = 0;
  uint64_t fed_ = 0;
  uint64_t lastHeard_ = 0;
};
