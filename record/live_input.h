#pragma once
// The sound input of a live recording, at the first rate it gives sound at.
// An input may take a rate and then give nothing at it (wine's wave-in when
// its source runs at another rate): until the first samples come, a failure
// opens it again at the next rate.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "input/sound_input.h"

class LiveInput {
 public:
  explicit LiveInput(std::string device) : device_(std::move(device)) {}

  // At the first rate that opens; false with the last refusal's text.
  bool Open(std::string& refusal);
  // As SoundInput::Read. A read that opened the input again at another
  // rate takes nothing, and RateChanged says so.
  InputRead Read(float* samples, size_t count, uint32_t timeoutMs);
  uint32_t Rate() const { return input_ ? input_->Rate() : 0; }
  // Whether the rate changed since the last call.
  bool RateChanged();

 private:
  std::string device_;
  std::unique_ptr<SoundInput> input_;
  size_t nextRate_ = 0;
  bool delivered_ = false;
  bool changed_ = false;
};
