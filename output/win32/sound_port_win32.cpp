// On Windows the port is the ring (output/ring_port.h) over winmm, which
// takes the chosen output by name.
#include <windows.h>
#include <mmsystem.h>

#include "output/ring_port.h"
#include "output/win32/winmm_device.h"

std::unique_ptr<SoundPort> MakeSoundPort(const std::string& device) {
  return std::make_unique<RingPort>(std::make_unique<WinmmDevice>(device));
}
