#include <windows.h>
#include <mmsystem.h>

#include "output/win32/winmm_device.h"

#include "output/win32/winmm_port.h"

namespace {

// The event is reset by each wait that it ends, and starts unsignalled so
// that the first wait is for a real completion.
constexpr BOOL AutoReset = FALSE;
constexpr BOOL NotSignalled = FALSE;

constexpr WORD MonoChannels = 1;
constexpr WORD BitsPerSample = 8;
constexpr WORD BytesPerSample = 1;  // one 8-bit channel
constexpr WORD NoExtraFormatBytes = 0;

void FillWaveFormat(WAVEFORMATEX& format, uint32_t rate) {
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = MonoChannels;
  format.nSamplesPerSec = rate;
  format.nAvgBytesPerSec = rate * BytesPerSample;
  format.nBlockAlign = BytesPerSample;
  format.wBitsPerSample = BitsPerSample;
  format.cbSize = NoExtraFormatBytes;
}

std::string ErrorText(MMRESULT result) {
  char text[MAXERRORLENGTH] = {};
  WinmmErrorText(result, text, MAXERRORLENGTH);
  return text;
}

}  // namespace

// A converted signal has its edges smoothed and rounded off between
// samples: an exact rate is asked for as it is.
bool WinmmDevice::Open(uint32_t rate, bool exact, std::string& refusal) {
  if (doneEvent_ == nullptr) doneEvent_ = CreateEventA(nullptr, AutoReset, NotSignalled, nullptr);
  UINT deviceId = WAVE_MAPPER;
  if (!ChosenDeviceId(choice_, deviceId)) {
    refusal = ErrorText(MMSYSERR_BADDEVICEID);
    return false;
  }
  WAVEFORMATEX format;
  FillWaveFormat(format, rate);
  const MMRESULT result = WinmmOpen(&handle_, deviceId, &format, doneEvent_, exact);
  if (result == MMSYSERR_NOERROR) return true;
  refusal = ErrorText(result);
  return false;
}

// Locked at once and for good: the memory never moves while it is a buffer's.
uint8_t* WinmmDevice::Allocate(uint32_t bytes) {
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return nullptr;
  auto* data = static_cast<uint8_t*>(GlobalLock(memory));
  if (data == nullptr) GlobalFree(memory);
  return data;
}

void WinmmDevice::Free(uint8_t* data) {
  const HGLOBAL memory = GlobalHandle(data);
  GlobalUnlock(memory);
  GlobalFree(memory);
}

bool WinmmDevice::Queue(DeviceBuffer& buffer) {
  return WinmmQueue(handle_, &buffer) == MMSYSERR_NOERROR;
}

void WinmmDevice::TakeBack(DeviceBuffer& buffer) { WinmmTakeBack(handle_, &buffer); }

void WinmmDevice::Pause() { WinmmPause(handle_); }

void WinmmDevice::Restart() { WinmmRestart(handle_); }

bool WinmmDevice::PlayedCount(uint32_t& count) {
  return WinmmPosition(handle_, &count) == MMSYSERR_NOERROR;
}

void WinmmDevice::Reset() { WinmmReset(handle_); }

void WinmmDevice::Close() { WinmmClose(handle_); }

DeviceHealth WinmmDevice::Health(uint64_t& gapSamples) { return WinmmHealth(handle_, &gapSamples); }

uint32_t WinmmDevice::GraceMs() { return WinmmGraceMs(handle_); }

void WinmmDevice::Finish() { WinmmFinish(handle_); }

bool WinmmDevice::WaitForBuffer(uint32_t milliseconds) {
  return WinmmWaitForBuffer(doneEvent_, milliseconds) == WAIT_OBJECT_0;
}

void WinmmDevice::Sleep(uint32_t milliseconds) { WinmmSleep(milliseconds); }

uint32_t WinmmDevice::NowMs() { return GetTickCount(); }
