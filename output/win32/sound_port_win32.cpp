// On Windows the port is the ring over winmm (output/ring_port.h), which
// takes the chosen output by name.
#include "output/ring_port.h"

std::unique_ptr<SoundPort> MakeSoundPort(const std::string& device) {
  return std::make_unique<RingPort>(device);
}
