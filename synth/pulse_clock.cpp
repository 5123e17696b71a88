#include "synth/pulse_clock.h"

// Whole seconds of T-states are whole seconds of samples; only the rest is
// scaled, so no length overflows, and the integers are exact: nothing drifts.
uint64_t SpanSamples(uint64_t tstates, uint32_t rate, uint64_t& carry) {
  const uint64_t seconds = tstates / TStatesPerSecond;
  const uint64_t scaled = tstates % TStatesPerSecond * rate + carry;
  carry = scaled % TStatesPerSecond;
  return seconds * rate + scaled / TStatesPerSecond;
}

// A pulse's length (32 bits) times the rate (far below 2^31) fits in 64 bits.
PulseStep::PulseStep(uint32_t tstates, uint32_t rate)
    : whole_(uint64_t{tstates} * rate / TStatesPerSecond),
      rest_(uint64_t{tstates} * rate % TStatesPerSecond) {}

// The first sample point is TStatesPerSecond - carry units into the run: in
// pulse (TStatesPerSecond - carry - 1) / length.
ShortPulseWalk::ShortPulseWalk(uint64_t tstates, uint32_t rate, uint64_t carry)
    : length_(tstates * rate),
      into_((TStatesPerSecond - carry - 1) % length_),
      stepRest_(TStatesPerSecond % length_),
      stepOdd_(TStatesPerSecond / length_ % 2 != 0),
      odd_((TStatesPerSecond - carry - 1) / length_ % 2 != 0) {}
