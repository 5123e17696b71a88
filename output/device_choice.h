#pragma once
// Which sound output plays: the system's default, or one chosen by name. The
// platform's sound layer gives what the name means there.
#include <string>
#include <vector>

#include "output/wave_port.h"

// --device NAME; empty for the system's default output. Linux: an ALSA PCM
// name, opened as it is. Windows: a wave-out device number, or the start of
// a device's name (case ignored).
extern std::string DeviceChoice;

// The device id that waveOutOpen takes for DeviceChoice (WAVE_MAPPER for the
// default); false when no device answers to the name.
bool ChosenDeviceId(UINT& id);

// The outputs DeviceChoice can name, one line each, as the system describes
// them.
std::vector<std::string> ListedDevices();
