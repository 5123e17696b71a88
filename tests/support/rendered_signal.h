#pragma once
// The program's own signal of a CAS image as a recording would hold it:
// one channel of floats from -1 to 1, made by the renderer in memory, with
// half a second of silence after it.
#include <cstdint>
#include <vector>

#include "synth/signal_settings.h"

std::vector<float> RenderedImage(const std::vector<uint8_t>& image, const SignalSettings& settings);
