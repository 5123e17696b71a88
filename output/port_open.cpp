#include "output/port_open.h"

namespace {

constexpr bool ExactRate = true;
constexpr bool ConvertedRate = false;
constexpr bool OpenPasses[] = {ExactRate, ConvertedRate};

}  // namespace

uint32_t OpenAtFirstRate(SoundPort& port, uint32_t lowestRate, std::string& error) {
  for (bool exact : OpenPasses) {
    for (uint32_t rate : RateCandidates) {
      if (rate < lowestRate) continue;
      if (port.Open(rate, exact, error)) return rate;
    }
  }
  return 0;
}
