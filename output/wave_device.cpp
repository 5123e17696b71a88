#include "output/wave_device.h"

#include "output/device_choice.h"

HWAVEOUT DeviceHandle = nullptr;
HANDLE DoneEvent = nullptr;

namespace {

// The event is reset by each wait that it ends, and starts unsignalled so
// that the first wait is for a real completion.
constexpr BOOL AutoReset = 0;
constexpr BOOL NotSignalled = 0;

constexpr WORD MonoChannels = 1;
constexpr WORD BitsPerSample = 8;
constexpr WORD BytesPerSample = 1;  // one 8-bit channel
constexpr WORD NoExtraFormatBytes = 0;
constexpr DWORD_PTR NoInstanceValue = 0;

// Every candidate is first asked for as it is; only when the device takes
// none of them exactly (hardware fixed at 96000 or 22050 Hz behind ALSA's
// plug, say) again, with the system's rate conversion allowed. A converted
// signal has its edges smoothed and rounded off between samples, so an
// exact rate is worth a lower one.
constexpr DWORD ExactRateOnly = WAVE_FORMAT_DIRECT;
constexpr DWORD RateConversionAllowed = 0;
constexpr DWORD OpenPasses[] = {ExactRateOnly, RateConversionAllowed};

}  // namespace

void FillWaveFormat(WAVEFORMATEX& format, uint32_t rate) {
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = MonoChannels;
  format.nSamplesPerSec = rate;
  format.nAvgBytesPerSec = rate * BytesPerSample;
  format.nBlockAlign = BytesPerSample;
  format.wBitsPerSample = BitsPerSample;
  format.cbSize = NoExtraFormatBytes;
}

MMRESULT OpenDevice(uint32_t lowestRate, uint32_t& openedRate) {
  openedRate = 0;
  DoneEvent = CreateEventA(nullptr, AutoReset, NotSignalled, nullptr);
  UINT deviceId = WAVE_MAPPER;
  if (!ChosenDeviceId(deviceId)) return MMSYSERR_BADDEVICEID;
  MMRESULT result = MMSYSERR_NOERROR;
  for (DWORD conversion : OpenPasses) {
    for (uint32_t rate : RateCandidates) {
      if (rate < lowestRate) continue;
      WAVEFORMATEX format;
      FillWaveFormat(format, rate);
      result = waveOutOpen(&DeviceHandle, deviceId, &format,
                           reinterpret_cast<DWORD_PTR>(DoneEvent), NoInstanceValue,
                           CALLBACK_EVENT | conversion);
      if (result == MMSYSERR_NOERROR) {
        openedRate = rate;
        return result;
      }
    }
  }
  return result;
}

void DeviceErrorText(MMRESULT result, char* text) {
  waveOutGetErrorTextA(result, text, MAXERRORLENGTH);
}

void CloseDevice() {
  waveOutReset(DeviceHandle);
  waveOutClose(DeviceHandle);
}
