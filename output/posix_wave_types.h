#pragma once
// Stand-ins for the few Windows types, constants and calls that the device
// and the ring use, written from what they rely on: each call keeps the
// contract the device and ring code expect of it, not the full Windows one.
#include <cstddef>
#include <cstdint>

using BOOL = int;
using UINT = unsigned int;
using WORD = uint16_t;
using DWORD = uint32_t;
using DWORD_PTR = uintptr_t;
using MMRESULT = UINT;
using HANDLE = void*;
using HGLOBAL = void*;
using HWAVEOUT = struct WaveOutDevice*;

// One buffer handed to the device; only the fields the ring uses.
struct WAVEHDR {
  char* lpData;
  DWORD dwBufferLength;
  DWORD dwFlags;
  DWORD dwLoops;
};

struct WAVEFORMATEX {
  WORD wFormatTag;
  WORD nChannels;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wBitsPerSample;
  WORD cbSize;
};

// A played position; only the byte count is ever asked for.
struct MMTIME {
  UINT wType;
  union {
    DWORD cb;
  } u;
};

constexpr UINT WAVE_MAPPER = 0xFFFFFFFFu;
constexpr DWORD CALLBACK_EVENT = 0x00050000u;
// An open flag: the device must take the format as it is, with no
// conversion of its own (of the rate above all).
constexpr DWORD WAVE_FORMAT_DIRECT = 0x0008u;
constexpr WORD WAVE_FORMAT_PCM = 1;
constexpr DWORD WHDR_DONE = 1;
constexpr DWORD WHDR_PREPARED = 2;
constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;  // no device has the id asked for
constexpr UINT MAXERRORLENGTH = 256;
constexpr UINT TIME_BYTES = 4;
constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr UINT GMEM_MOVEABLE = 2;

// The device: opens the default output or refuses the format with a nonzero
// code (with WAVE_FORMAT_DIRECT among the flags, also a rate it would have
// to convert); plays queued buffers back to back in queue order; for each finished
// buffer it sets WHDR_DONE in its flags and afterwards signals the event.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT waveOutGetErrorTextA(MMRESULT result, char* text, UINT textLength);
MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize);
MMRESULT waveOutPause(HWAVEOUT device);
MMRESULT waveOutRestart(HWAVEOUT device);
MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* position, UINT size);
MMRESULT waveOutReset(HWAVEOUT device);
MMRESULT waveOutClose(HWAVEOUT device);

// An auto-reset event: one wait consumes one signal.
HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, const char* name);
DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds);
void Sleep(DWORD milliseconds);
DWORD GetTickCount();

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
void* GlobalLock(HGLOBAL memory);
BOOL GlobalUnlock(HGLOBAL memory);
HGLOBAL GlobalFree(HGLOBAL memory);
