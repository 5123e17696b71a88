#pragma once
// Time in a tape image is counted in T-states of a 3.5 MHz clock. A pulse
// becomes the whole samples it covers at SampleRate; what is left of a sample
// is carried to the next pulse, so that after any number of pulses the
// samples sent are the T-states' exact length, rounded down.
#include <cstdint>

constexpr uint64_t TStatesPerSecond = 3500000;
constexpr uint64_t TStatesPerMillisecond = TStatesPerSecond / 1000;

// The fraction of a sample carried, in units of 1 / TStatesPerSecond sample:
// always below TStatesPerSecond. It runs on for the whole run, as PhaseCarry
// does for the bit synthesizer.
extern uint64_t PulseCarry;

// The samples of the next pulse of the given length; moves the carry on.
uint64_t PulseSamples(uint64_t tstates);
