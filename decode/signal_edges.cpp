#include "decode/signal_edges.h"

#include <cmath>
#include <numbers>

namespace {

// Below the lowest tone of any baud rate (300 Hz at 600 baud) by enough to
// leave its edges steep, above drift and most of the rumble of a motor.
constexpr double DriftCornerHz = 40.0;
// The peak falls to 1/e in this time: slower than the longest half cycle
// (1.7 ms at 600 baud), quick enough to follow a fade.
constexpr double PeakFallSeconds = 0.01;
// Shorter than any bit, longer than a few cycles of noise.
constexpr double PresenceSeconds = 0.0005;

}  // namespace

SignalEdges::SignalEdges(uint32_t sampleRate)
    : blockGain_(static_cast<float>(
          1.0 / (1.0 + 2.0 * std::numbers::pi * DriftCornerHz / sampleRate))),
      peakDecay_(static_cast<float>(std::exp(-1.0 / (PeakFallSeconds * sampleRate)))),
      presenceStep_(static_cast<float>(1.0 - std::exp(-1.0 / (PresenceSeconds * sampleRate)))) {}
