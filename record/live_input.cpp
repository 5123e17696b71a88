/*
 * Opens a sound input at the first rate it accepts, and moves on to the next if reading fails
 * before any samples came.
 */
#include "record/live_input.h"

#include <iterator>

namespace {

// Rates every reading takes; the first is most devices' own.
constexpr uint32_t RecordRates[] = {48000, 44100};

}  // namespace

bool LiveInput::Open(std::string& refusal) {
  // nextRate_ advances even on a refusal, so no rate is tried twice and a call from Read carries
  // on after the last one.
  while (nextRate_ < std::size(RecordRates)) {
    input_ = MakeSoundInput(device_);
    if (input_->Open(RecordRates[nextRate_++], refusal)) return true;
  }
  input_.reset();
  return false;
}

InputRead LiveInput::Read(float* samples, size_t count, uint32_t timeoutMs) {
  const InputRead read = input_->Read(samples, count, timeoutMs);
  if (read.failed && !delivered_ && nextRate_ < std::size(RecordRates)) {
    std::string refusal;
    if (Open(refusal)) {
      changed_ = true;
      return {};
    }
    // The read's own failure is reported, not the refusal; input_ is now empty, so Read must not
    // be called again.
    return read;
  }
  delivered_ = delivered_ || read.count > 0;
  return read;
}

bool LiveInput::RateChanged() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}
