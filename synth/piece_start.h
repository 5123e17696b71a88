#pragma once
#include <cstdint>

// Where a piece starts: its first sample and what the renderer carries into
// it. No level is carried: every pulse piece says which level it begins at.
struct PieceStart {
  uint64_t sample = 0;
  float phaseCarry = 0.0f;  // of the bits
  uint64_t pulseCarry = 0;  // of the pulses
  bool operator==(const PieceStart&) const = default;
};
