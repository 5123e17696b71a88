#pragma once
// The wave-out, event, clock, sleep and memory calls that the device and the
// ring make, under their Windows names. On Windows they are the system's own;
// elsewhere output/wave_out_alsa.cpp keeps the same contracts, and the tests
// put a scripted fake behind the same declarations.

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>
#else
#include "output/posix_wave_types.h"
#endif
