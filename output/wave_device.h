#pragma once
#include <cstdint>

#include "output/wave_port.h"

extern HWAVEOUT DeviceHandle;
extern HANDLE DoneEvent;  // auto-reset; never closed

void FillWaveFormat(WAVEFORMATEX& format, uint32_t rate);

// Creates DoneEvent once and opens the chosen output (output/device_choice.h)
// at rate, taken as it is (WAVE_FORMAT_DIRECT) when exact, else converted
// where need be; sets SampleRate when it opens.
MMRESULT OpenDeviceAt(uint32_t rate, bool exact);

// The platform's text for a device result code, into text[MAXERRORLENGTH].
void DeviceErrorText(MMRESULT result, char* text);

// Stops and closes the device.
void CloseDevice();
