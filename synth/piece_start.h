#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Where a piece starts: its first sample and what the renderer carries into
// it. No level is carried: every pulse piece says which level it begins at.
struct PieceStart {
  uint64_t sample = 0;
  float phaseCarry = 0.0f;  // of the bits
  uint64_t pulseCarry = 0;  // of the pulses
  bool operator==(const PieceStart&) const = default;
};

// The piece heard at a sample of the tape, from where each starts (one more
// entry for the end, as CountTapeSamples gives them): the last piece for
// a sample at or past the end.
inline size_t PieceAt(const std::vector<PieceStart>& starts, uint64_t sample) {
  const auto after =
      std::upper_bound(starts.begin(), starts.end() - 1, sample,
                       [](uint64_t at, const PieceStart& start) { return at < start.sample; });
  return after == starts.begin() ? 0 : static_cast<size_t>(after - starts.begin() - 1);
}
