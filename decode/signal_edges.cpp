#include "decode/signal_edges.h"

#include <cmath>
#include <numbers>

namespace {

// The peak falls to 1/e in this time: slower than the longest half cycle
// (1.7 ms at 600 baud), quick enough to follow a fade.
constexpr double PeakFallSeconds = 0.01;
// Shorter than any bit, longer than a few cycles of noise.
constexpr double PresenceSeconds = 0.0005;

}  // namespace

SignalEdges::SignalEdges(uint32_t sampleRate, Shape shape)
    : hysteresis_(shape.hysteresis),
      blockGain_(static_cast<float>(
          1.0 / (1.0 + 2.0 * std::numbers::pi * shape.driftCornerHz / sampleRate))),
      peakDecay_(static_cast<float>(std::exp(-1.0 / (PeakFallSeconds * sampleRate)))),
      presenceStep_(static_cast<float>(1.0 - std::exp(-1.0 / (PresenceSeconds * sampleRate)))) {}
