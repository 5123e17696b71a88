#pragma once
// The open of a sound port at the first rate it takes.
#include <cstdint>
#include <string>

#include "output/sound_port.h"

// Tried in this order; the first the output accepts wins.
constexpr uint32_t RateCandidates[] = {48000, 44100, 32000, 16000, 8000};

// Opens the port at the first candidate it takes as it is, and only when it
// takes none exactly (hardware fixed at 96000 or 22050 Hz behind ALSA's plug,
// say) at the first it converts: a converted signal has its edges smoothed
// between samples, so an exact rate is worth a lower one. Candidates below
// lowestRate are never tried. Returns the rate opened, or 0 with the text of
// the last refusal in error.
uint32_t OpenAtFirstRate(SoundPort& port, uint32_t lowestRate, std::string& error);
