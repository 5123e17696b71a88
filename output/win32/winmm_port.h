#pragma once
// A layer between the buffer ring and winmm that keeps far more sound queued
// in winmm than the ring's 32 one-unit buffers hold; output/win32/winmm_device.h
// puts it behind the ring's device (output/buffer_device.h). A queued buffer
// is done (then the buffer event is signalled) once its samples have been
// copied into the layer's own winmm buffers; the position counts samples
// really played. The waits and the sleep are where the layer refills winmm.
// Asked for the position, which the ring does only to wait for the end, the
// layer queues a little silence after the sound; a reset waits for it, so
// that a device whose count runs ahead of its sound keeps the end whole.
// Every winmm call is bounded in time (platform/winmm_within.h); one
// that did not return in time gives NoAnswer, whose text is the system's
// for a timeout. WinmmHealth tells of a queue that ran empty in the middle
// of the sound and of a failed device.
// Include after <windows.h> and <mmsystem.h>.
#include <cstdint>

#include "output/buffer_device.h"

// Opens the device at format, exact or converted where need be; the layer
// signals bufferEvent (auto-reset) for every buffer done.
MMRESULT WinmmOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, HANDLE bufferEvent,
                   bool exact);
MMRESULT WinmmQueue(HWAVEOUT device, DeviceBuffer* buffer);
MMRESULT WinmmTakeBack(HWAVEOUT device, DeviceBuffer* buffer);
MMRESULT WinmmPause(HWAVEOUT device);
MMRESULT WinmmRestart(HWAVEOUT device);
// The samples played, in winmm's 32-bit count.
MMRESULT WinmmPosition(HWAVEOUT device, uint32_t* count);
MMRESULT WinmmReset(HWAVEOUT device);
MMRESULT WinmmClose(HWAVEOUT device);
MMRESULT WinmmErrorText(MMRESULT result, char* text, UINT textLength);
DeviceHealth WinmmHealth(HWAVEOUT device, uint64_t* gapSamples);
DWORD WinmmGraceMs(HWAVEOUT device);
void WinmmFinish(HWAVEOUT device);
// A wait on the buffer event, and a sleep, that keep winmm fed meanwhile.
DWORD WinmmWaitForBuffer(HANDLE bufferEvent, DWORD milliseconds);
void WinmmSleep(DWORD milliseconds);
