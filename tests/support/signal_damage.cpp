/*
 * Applies one kind of damage per call to a signal in memory. Functions that keep the timing change
 * the samples in place; Speed and Wow move through the signal at another pace, read it between
 * samples with At, and return a new one. No state is kept between calls, but their order counts:
 * clipping before a gain is not the same as after it.
 */
#include "tests/support/signal_damage.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double Tau = 2 * std::numbers::pi;
constexpr double DecibelsPerTenfold = 20.0;
constexpr uint64_t ClickSamples = 3;

// Linear interpolation at a position between samples.
float At(const Signal& signal, double position) {
  const auto index = static_cast<size_t>(position);
  // The last sample has no neighbour to blend with, so it is held. Positions must not be negative,
  // as the cast to an index needs.
  if (index + 1 >= signal.size()) return signal.empty() ? 0.0f : signal.back();
  const double fraction = position - static_cast<double>(index);
  return static_cast<float>(signal[index] + fraction * (signal[index + 1] - signal[index]));
}

// The share of a new sample that a first-order low-pass takes in: at 48000 Hz with a corner of 100
// Hz about 1 / 77.4 = 0.013.
double SmoothingOf(uint32_t rate, double cornerHz) { return 1.0 / (1.0 + rate / (Tau * cornerHz)); }

}  // namespace

void HighPass(Signal& signal, uint32_t rate, double cornerHz) {
  const double keep = 1.0 - SmoothingOf(rate, cornerHz);
  double output = 0, input = 0;
  for (float& s : signal) {
    // Only changes of the input pass in full; a steady level shrinks by the factor keep with each
    // sample.
    output = keep * (output + s - input);
    input = s;
    s = static_cast<float>(output);
  }
}

void LowPass(Signal& signal, uint32_t rate, double cornerHz) {
  const double step = SmoothingOf(rate, cornerHz);
  double output = 0;
  for (float& s : signal) {
    output += step * (s - output);
    s = static_cast<float>(output);
  }
}

void Gain(Signal& signal, double decibels) {
  // 20 dB multiplies by 10, -20 dB by 0.1.
  const auto factor = static_cast<float>(std::pow(10.0, decibels / DecibelsPerTenfold));
  for (float& s : signal) s *= factor;
}

void Hum(Signal& signal, uint32_t rate, double hz, double level) {
  for (size_t i = 0; i < signal.size(); ++i) {
    signal[i] += static_cast<float>(level * std::sin(Tau * hz * static_cast<double>(i) / rate));
  }
}

void Noise(Signal& signal, double rms, uint32_t seed) {
  std::mt19937 generator(seed);
  std::normal_distribution<float> normal(0.0f, static_cast<float>(rms));
  for (float& s : signal) s += normal(generator);
}

Signal Speed(const Signal& signal, double factor) {
  Signal out;
  // The factor must be above 0 for the position to reach the end. 1000 samples at 1.25 give 800.
  for (double position = 0; position < static_cast<double>(signal.size()); position += factor) {
    out.push_back(At(signal, position));
  }
  return out;
}

Signal Wow(const Signal& signal, uint32_t rate, double depth, double hz) {
  Signal out;
  // The position runs at 1 + depth * cos: its integral.
  const double swing = depth * rate / (Tau * hz);
  for (size_t n = 0;; ++n) {
    const double time = static_cast<double>(n);
    const double position = time + swing * std::sin(Tau * hz * time / rate);
    if (position >= static_cast<double>(signal.size())) return out;
    out.push_back(At(signal, position));
  }
}

void Clip(Signal& signal, double level) {
  const auto limit = static_cast<float>(level);
  for (float& s : signal) s = std::clamp(s, -limit, limit);
}

void Clicks(Signal& signal, uint64_t period, double level) {
  // The first click comes one period in, and the bound keeps all three samples of a click inside
  // the signal. The period must not be 0, or the loop would stand still.
  for (uint64_t at = period; at + ClickSamples < signal.size(); at += period) {
    for (uint64_t i = 0; i < ClickSamples; ++i) signal[at + i] += static_cast<float>(level);
  }
}

void Dropout(Signal& signal, uint64_t first, uint64_t length, float level) {
  const uint64_t end = std::min<uint64_t>(first + length, signal.size());
  for (uint64_t i = first; i < end; ++i) signal[i] = level;
}
