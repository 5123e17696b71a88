#pragma once
#include <cstdint>
#include <string>

#include "output/wave_port.h"

// The open output: its handle, and the event it signals for every buffer
// done (auto-reset; never closed).
struct WaveOutput {
  std::string device;  // the output chosen (output/device_choice.h); empty: the default
  HWAVEOUT handle = nullptr;
  HANDLE doneEvent = nullptr;
};

// The device id that waveOutOpen takes for a chosen output (WAVE_MAPPER for
// the default); false when no device answers to the name.
bool ChosenDeviceId(const std::string& choice, UINT& id);

void FillWaveFormat(WAVEFORMATEX& format, uint32_t rate);

// Creates the output's event once and opens the chosen output (output/device_choice.h)
// at rate, taken as it is (WAVE_FORMAT_DIRECT) when exact, else converted
// where need be.
MMRESULT OpenDeviceAt(WaveOutput& output, uint32_t rate, bool exact);

// The platform's text for a device result code, into text[MAXERRORLENGTH].
void DeviceErrorText(MMRESULT result, char* text);

// Stops and closes the device.
void CloseDevice(WaveOutput& output);
