#pragma once
// The wave-out, event, clock, sleep and memory calls that the device and the
// ring make, under their Windows names. On Windows they are the system's own,
// the wave-out calls, waits and sleep through output/win32/winmm_port.cpp;
// on Linux only the tests
// put a scripted fake behind the same declarations.

#ifdef _WIN32
#include <windows.h>
#include <mmsystem.h>

#include "output/win32/winmm_port.h"
// The ring keeps winmm's names; these route them through the layer that keeps winmm's queue deep.
#define waveOutOpen DeepWaveOutOpen
#define waveOutPrepareHeader DeepWaveOutPrepareHeader
#define waveOutWrite DeepWaveOutWrite
#define waveOutUnprepareHeader DeepWaveOutUnprepareHeader
#define waveOutPause DeepWaveOutPause
#define waveOutRestart DeepWaveOutRestart
#define waveOutGetPosition DeepWaveOutGetPosition
#define waveOutReset DeepWaveOutReset
#define waveOutClose DeepWaveOutClose
#define waveOutGetErrorTextA DeepWaveOutGetErrorTextA
#define WaitForSingleObject DeepWaitForSingleObject
#define Sleep DeepSleep
#else
#include "output/posix_wave_types.h"
#endif

#include "output/wave_check.h"
