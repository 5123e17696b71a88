#pragma once
// Time in a tape image is counted in T-states of a 3.5 MHz clock.
#include <cstdint>

constexpr uint64_t TStatesPerSecond = 3500000;
constexpr uint64_t TStatesPerMillisecond = TStatesPerSecond / 1000;
