#pragma once
#include <cstdint>

#include "output/wave_port.h"

extern HWAVEOUT DeviceHandle;
extern HANDLE DoneEvent;  // auto-reset; never closed

// Tried in this order; the first the device accepts wins.
constexpr uint32_t RateCandidates[] = {48000, 44100, 32000, 16000, 8000};

void FillWaveFormat(WAVEFORMATEX& format, uint32_t rate);

// Creates DoneEvent and opens the default output at the first accepted
// candidate, setting rate: first at a rate the device takes as it is
// (WAVE_FORMAT_DIRECT), then, if none is, at one it converts. Candidates
// below lowestRate (MinimumSampleRate of the baud rate) are never tried: a
// quarter of a 1-bit would be shorter than one sample. Returns the result of
// the last attempt; the device is open exactly when rate is not 0.
MMRESULT OpenDevice(uint32_t lowestRate, uint32_t& rate);

// The platform's text for a device result code, into text[MAXERRORLENGTH].
void DeviceErrorText(MMRESULT result, char* text);

// Stops and closes the device.
void CloseDevice();
