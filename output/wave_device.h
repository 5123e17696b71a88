#pragma once
#include <cstdint>

#include "output/wave_port.h"

// The open output: its handle, and the event it signals for every buffer
// done (auto-reset; never closed).
struct WaveOutput {
  HWAVEOUT handle = nullptr;
  HANDLE doneEvent = nullptr;
};

void FillWaveFormat(WAVEFORMATEX& format, uint32_t rate);

// Creates the output's event once and opens the chosen output (output/device_choice.h)
// at rate, taken as it is (WAVE_FORMAT_DIRECT) when exact, else converted
// where need be.
MMRESULT OpenDeviceAt(WaveOutput& output, uint32_t rate, bool exact);

// The platform's text for a device result code, into text[MAXERRORLENGTH].
void DeviceErrorText(MMRESULT result, char* text);

// Stops and closes the device.
void CloseDevice(WaveOutput& output);
