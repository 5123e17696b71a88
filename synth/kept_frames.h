#pragma once
#include <cstdint>
#include <memory>

#include "synth/bit_writer.h"

// Appends a byte's frame at its settings exactly as WriteByteFrame does,
// copying one made before when the carry it starts from is the same.
class KeptFrames {
 public:
  explicit KeptFrames(const SignalSettings& settings);
  ~KeptFrames();
  KeptFrames(const KeptFrames&) = delete;
  KeptFrames& operator=(const KeptFrames&) = delete;

  void Append(AppendTarget& target, float& carry, uint8_t byte);

 private:
  SignalSettings settings_;
  struct Store;
  std::unique_ptr<Store> store_;  // a frame of every byte value: too large for a stack
};
