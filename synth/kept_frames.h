#pragma once
#include <cstdint>

#include "synth/bit_writer.h"

// Appends a byte's frame exactly as WriteByteFrame does, copying one made
// before when the settings and the carry it starts from are the same.
void AppendByteFrame(AppendTarget& target, uint8_t byte);
