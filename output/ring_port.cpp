#include "output/ring_port.h"

#include <algorithm>
#include <cstring>

#include "output/wave_device.h"
#include "output/wave_ring.h"

namespace {

// A slot takes about a byte's worth at 1200 baud: the ring's 32 slots then
// hold as much sound as they did with one unit each.
constexpr uint32_t SlotMs = 10;
constexpr uint32_t MillisecondsPerSecond = 1000;

}  // namespace

RingPort::~RingPort() {
  Close();
  ReleaseSlots();
}

bool RingPort::Open(uint32_t rate, bool exact, std::string& error) {
  const MMRESULT result = OpenDeviceAt(rate, exact);
  if (result != MMSYSERR_NOERROR) {
    char text[MAXERRORLENGTH] = {};
    DeviceErrorText(result, text);
    error = text;
    return false;
  }
  rate_ = rate;
  open_ = true;
  AllocateSlots();
  return true;
}

bool RingPort::Write(const uint8_t* samples, size_t count) {
  const size_t slotSamples = std::min<size_t>(SlotCapacity, rate_ * SlotMs / MillisecondsPerSecond);
  while (count > 0) {
    if (!AcquireSlot()) return false;
    WaveSlot& slot = SlotRing[CurrentSlot];
    const size_t take = std::min(count, slotSamples);
    std::memcpy(slot.SampleData, samples, take);
    slot.Header.dwBufferLength = static_cast<DWORD>(take);
    SubmitSlot();
    samples += take;
    count -= take;
  }
  return !DeviceFailed;
}

bool RingPort::PlayedPosition(uint64_t& position) { return ReadPlayedPosition(position); }

void RingPort::Finish() { FinishSlots(); }

bool RingPort::Drain() {
  DrainSlots();
  return !DeviceFailed;
}

void RingPort::Wait(uint32_t milliseconds) { Sleep(milliseconds); }

void RingPort::Abort() { Close(); }

PortHealth RingPort::Health() const {
  if (SoundGap) return {PortState::Gap, GapSample};
  if (DeviceFailed) return {PortState::Lost, 0};
  return {};
}

void RingPort::Close() {
  if (!open_) return;
  CloseDevice();
  open_ = false;
}
