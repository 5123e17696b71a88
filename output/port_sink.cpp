#include "output/port_sink.h"

namespace {

// One write's worth: a period of the ALSA port, so that each of its wakes
// takes one write, and short enough that a write never holds the keys long.
constexpr uint64_t GatherMs = 125;
constexpr uint64_t MillisecondsPerSecond = 1000;

// The player's sink is a pair of plain functions with no room for an
// object: the one sink it feeds while it lives.
PortSink* Feeding = nullptr;

bool BeginPortUnit(AppendTarget& target) { return Feeding->Begin(target); }
void EndPortUnit(const AppendTarget& target) { Feeding->End(target); }
const UnitSink PortUnits{BeginPortUnit, EndPortUnit};

}  // namespace

PortSink::PortSink(SoundPort& port)
    : port_(port),
      gathered_(port.Rate() * GatherMs / MillisecondsPerSecond + LargestUnitSamples) {
  Feeding = this;
}

PortSink::~PortSink() {
  if (Feeding == this) Feeding = nullptr;
}

const UnitSink& PortSink::Units() const { return PortUnits; }

bool PortSink::Flush() {
  if (!failed_ && filled_ > 0) failed_ = !port_.Write(gathered_.data(), filled_);
  filled_ = 0;
  return !failed_;
}

bool PortSink::Begin(AppendTarget& target) {
  if (gathered_.size() - filled_ < LargestUnitSamples) Flush();
  target = {gathered_.data() + filled_, 0};
  return !failed_;
}

void PortSink::End(const AppendTarget& target) {
  filled_ += target.length;
  taken_ += target.length;
}
