#pragma once
// Which sound output plays: the system's default, or one chosen by name. The
// platform's sound layer gives what the name means there.
// --device NAME (empty for the system's default output) is given to
// MakeSoundPort (output/sound_port.h). Linux: an ALSA PCM name, opened as it
// is. Windows: a wave-out device number, or the start of a device's name
// (case ignored).
#include <string>
#include <vector>

// The outputs a choice can name, one line each, as the system describes
// them.
std::vector<std::string> ListedDevices();
