#pragma once
#include <cstdint>

// Tone or silence units for a length in units of 1/1200 s (tape/tape.h) at
// the given baud rate.
uint64_t UnitCount(uint64_t length, int32_t baud);
