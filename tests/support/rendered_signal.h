#pragma once
// The program's own signal of a CAS image as a recording would hold it:
// one channel of floats from -1 to 1, made by the renderer in memory, with
// half a second of silence after it.
#include <cstdint>
#include <vector>

#include "synth/signal_settings.h"
#include "tape/tape.h"

std::vector<float> RenderedImage(const std::vector<uint8_t>& image, const SignalSettings& settings);
// The same of a tape laid out already.
std::vector<float> RenderedTape(const Tape& tape, const SignalSettings& settings);
