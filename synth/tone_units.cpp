#include "synth/tone_units.h"

#include <cmath>

// The single-precision number nearest to 1/1200: slightly more than 1/1200,
// which makes every tone and silence one unit longer than baud * L / 1200.
constexpr float BaudScale = 1.0f / 1200.0f;

uint64_t UnitCount(uint64_t length, int32_t baud) {
  const double target =
      static_cast<double>(baud) * static_cast<double>(BaudScale) * static_cast<double>(length);
  // Units go out until as many have been sent as the target, at least one.
  const double units = std::ceil(target);
  return units < 1.0 ? 1 : static_cast<uint64_t>(units);
}
