// On Windows the port is the ring over winmm (output/ring_port.h), which
// takes the chosen output through output/device_choice.h.
#include "output/ring_port.h"

std::unique_ptr<SoundPort> MakeSoundPort(const std::string&) { return std::make_unique<RingPort>(); }
