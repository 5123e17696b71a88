#include "signal/pulse_clock.h"

#include "signal/settings.h"

uint64_t PulseCarry = 0;

// A pulse's length (32 bits) times the rate (far below 2^31) fits in 64 bits:
// exact in integers, so nothing drifts.
uint64_t PulseSamples(uint64_t tstates) {
  const uint64_t scaled = tstates * SampleRate + PulseCarry;
  PulseCarry = scaled % TStatesPerSecond;
  return scaled / TStatesPerSecond;
}
