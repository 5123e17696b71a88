#pragma once
// A layer between the buffer ring and winmm that keeps far more sound queued
// in winmm than the ring's 32 one-unit buffers hold. Each call keeps the
// contract of the winmm call of the same name as the ring relies on it: a
// buffer is done (then the event is signalled) once its samples have been
// copied into the layer's own winmm buffers; the position counts samples
// really played. The waits and the sleep are where the layer refills winmm.
// Asked for the position, which the ring does only to wait for the end, the
// layer queues a little silence after the sound; a reset waits for it, so
// that a device whose count runs ahead of its sound keeps the end whole.
// Every winmm call is bounded in time (output/win32/winmm_within.h); one
// that did not return in time gives NoAnswer, whose text is the system's
// for a timeout. WaveOutCheck (output/wave_port.h) tells of a queue that ran
// empty in the middle of the sound and of a failed device.
// Include after <windows.h> and <mmsystem.h>.

MMRESULT DeepWaveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                         DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT DeepWaveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT DeepWaveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT DeepWaveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT DeepWaveOutPause(HWAVEOUT device);
MMRESULT DeepWaveOutRestart(HWAVEOUT device);
MMRESULT DeepWaveOutGetPosition(HWAVEOUT device, MMTIME* position, UINT size);
MMRESULT DeepWaveOutReset(HWAVEOUT device);
MMRESULT DeepWaveOutClose(HWAVEOUT device);
MMRESULT DeepWaveOutGetErrorTextA(MMRESULT result, char* text, UINT textLength);
DWORD DeepWaitForSingleObject(HANDLE object, DWORD milliseconds);
void DeepSleep(DWORD milliseconds);
