#pragma once
// What a cassette, a recorder and a sound card do to a signal, applied to a
// recording in memory for the reader's tests. Every noise is of a fixed
// seed, so a run is the same every time.
#include <cstdint>
#include <vector>

using Signal = std::vector<float>;

// First-order filters, as AC coupling and a dull tape head are.
void HighPass(Signal& signal, uint32_t rate, double cornerHz);
void LowPass(Signal& signal, uint32_t rate, double cornerHz);
void Gain(Signal& signal, double decibels);
// A sine of frequency and peak level added.
void Hum(Signal& signal, uint32_t rate, double hz, double level);
// White noise of the given RMS level added.
void Noise(Signal& signal, double rms, uint32_t seed);
// The tape turning factor times too fast (a shorter signal for > 1).
Signal Speed(const Signal& signal, double factor);
// The speed wavering by depth (0.01: 1 %) at hz.
Signal Wow(const Signal& signal, uint32_t rate, double depth, double hz);
// Everything beyond level, either way, cut flat.
void Clip(Signal& signal, double level);
// Silence (or a level held, as a stuck input gives) in place of length
// samples from first on: a dropout of the tape.
void Dropout(Signal& signal, uint64_t first, uint64_t length, float level = 0.0f);
// Short spikes of level every period samples.
void Clicks(Signal& signal, uint64_t period, double level);
