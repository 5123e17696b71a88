#include "output/wave_device.h"

#include "output/device_choice.h"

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

// A converted signal has its edges smoothed and rounded off between
// samples: an exact rate is asked for as it is.
constexpr DWORD ExactRateOnly = WAVE_FORMAT_DIRECT;
constexpr DWORD RateConversionAllowed = 0;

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

MMRESULT OpenDeviceAt(WaveOutput& output, uint32_t rate, bool exact) {
  if (output.doneEvent == nullptr) {
    output.doneEvent = CreateEventA(nullptr, AutoReset, NotSignalled, nullptr);
  }
  UINT deviceId = WAVE_MAPPER;
  if (!ChosenDeviceId(output.device, deviceId)) return MMSYSERR_BADDEVICEID;
  WAVEFORMATEX format;
  FillWaveFormat(format, rate);
  const DWORD conversion = exact ? ExactRateOnly : RateConversionAllowed;
  const MMRESULT result =
      waveOutOpen(&output.handle, deviceId, &format, reinterpret_cast<DWORD_PTR>(output.doneEvent),
                  NoInstanceValue, CALLBACK_EVENT | conversion);
  return result;
}

void DeviceErrorText(MMRESULT result, char* text) {
  waveOutGetErrorTextA(result, text, MAXERRORLENGTH);
}

void CloseDevice(WaveOutput& output) {
  waveOutReset(output.handle);
  waveOutClose(output.handle);
}
