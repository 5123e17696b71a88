#pragma once
// The ring's device on Windows: the chosen wave-out output through the layer
// that keeps winmm's queue deep (output/win32/winmm_port.h). It owns the
// buffers' memory and the event signalled for each buffer done.
// Include after <windows.h> and <mmsystem.h>.
#include <string>

#include "output/buffer_device.h"

// The device id that waveOutOpen takes for a chosen output (WAVE_MAPPER for
// the default); false when no device answers to the name.
bool ChosenDeviceId(const std::string& choice, UINT& id);

class WinmmDevice : public BufferDevice {
 public:
  // The output chosen by name (output/device_choice.h); empty: the default.
  explicit WinmmDevice(std::string choice) : choice_(std::move(choice)) {}
  bool Open(uint32_t rate, bool exact, std::string& refusal) override;
  uint8_t* Allocate(uint32_t bytes) override;
  void Free(uint8_t* data) override;
  bool Queue(DeviceBuffer& buffer) override;
  void TakeBack(DeviceBuffer& buffer) override;
  void Pause() override;
  void Restart() override;
  bool PlayedCount(uint32_t& count) override;
  void Reset() override;
  void Close() override;
  DeviceHealth Health(uint64_t& gapSamples) override;
  uint32_t GraceMs() override;
  void Finish() override;
  bool WaitForBuffer(uint32_t milliseconds) override;
  void Sleep(uint32_t milliseconds) override;
  uint32_t NowMs() override;

 private:
  std::string choice_;
  HWAVEOUT handle_ = nullptr;
  // Made at the first open and never closed: a run tries several rates.
  HANDLE doneEvent_ = nullptr;
};
