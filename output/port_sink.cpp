#include "output/port_sink.h"

namespace {

// One write's worth: a period of the ALSA port, so that each of its wakes
// takes one write, and short enough that a write never holds the keys long.
constexpr uint64_t GatherMs = 125;
constexpr uint64_t MillisecondsPerSecond = 1000;

}  // namespace

PortSink::PortSink(SoundPort& port)
    : port_(port), gathered_(port.Rate() * GatherMs / MillisecondsPerSecond + LargestUnitSamples) {}

bool PortSink::Flush() {
  if (!failed_ && filled_ > 0) failed_ = !port_.Write(gathered_.data(), filled_);
  filled_ = 0;
  return !failed_;
}

uint64_t PortSink::Discard() {
  const uint64_t gathered = filled_;
  filled_ = 0;
  return gathered + (failed_ ? 0 : port_.Discard());
}

bool PortSink::begin(AppendTarget& target) {
  if (gathered_.size() - filled_ < LargestUnitSamples) Flush();
  target = {gathered_.data() + filled_, 0};
  return !failed_;
}

void PortSink::finish(const AppendTarget& target) {
  filled_ += target.length;
  taken_ += target.length;
}
