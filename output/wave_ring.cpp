#include "output/wave_ring.h"

namespace {

// Each buffer is played once.
constexpr DWORD SinglePass = 1;

constexpr uint64_t MillisecondsPerSecond = 1000;

// No wait on the event lasts longer, so that a device that has stopped is
// noticed even though it will never signal again.
constexpr DWORD WaitSliceMs = 100;

// The same before the device has begun to play: Bluetooth and some HDMI
// outputs take 1 to 3 s to consume their first period.
constexpr DWORD StartGraceMs = 5000;

// The drain's poll of the slots' flags.
constexpr DWORD DrainPollMs = 100;

// The poll of the played position at the very end: short, since the run ends
// right after it.
constexpr DWORD PlayedOutPollMs = 10;

// The device writes the flags from its own thread.
DWORD ReadFlags(const WaveSlot& slot) { return ReadHeaderFlags(slot.Header); }

bool IsQueued(const WaveSlot& slot) {
  const DWORD flags = ReadFlags(slot);
  return (flags & WHDR_PREPARED) != 0 && (flags & WHDR_DONE) == 0;
}

}  // namespace

DWORD WaveRing::PlayMilliseconds(uint64_t samples) const {
  return static_cast<DWORD>(samples * MillisecondsPerSecond / rate_);
}

uint32_t WaveRing::GraceMs() const { return begun_ ? WaveOutGraceMs(output_.handle) : StartGraceMs; }

// Asked after every wait: a device that ran dry or failed ends the play at
// once instead of at the end of the wait's bound. False when it did.
bool WaveRing::DeviceStillPlays() {
  uint64_t gapSamples = 0;
  switch (WaveOutCheck(output_.handle, &gapSamples)) {
    case WaveOutPlaying:
      return true;
    case WaveOutRanDry:
      gap_ = true;
      gapSample_ = gapSamples;
      break;
    case WaveOutLost:
      break;
  }
  failed_ = true;
  return false;
}

// False when the slot has not come back within its own play time and the
// grace (the device has stopped), or the device ran dry or failed meanwhile.
bool WaveRing::WaitUntilFinished(const WaveSlot& slot) {
  if ((ReadFlags(slot) & WHDR_DONE) != 0) return true;
  const DWORD limit = PlayMilliseconds(slot.Header.dwBufferLength) + GraceMs();
  const DWORD start = GetTickCount();
  do {
    if (GetTickCount() - start > limit) return false;
    WaitForSingleObject(output_.doneEvent, WaitSliceMs);
    if (!DeviceStillPlays()) return false;
  } while ((ReadFlags(slot) & WHDR_DONE) == 0);
  begun_ = true;
  return true;
}

bool WaveRing::AnySlotQueued() const {
  for (const WaveSlot& slot : slots_) {
    if (IsQueued(slot)) return true;
  }
  return false;
}

uint64_t WaveRing::QueuedSlotSamples() const {
  uint64_t samples = 0;
  for (const WaveSlot& slot : slots_) {
    if (IsQueued(slot)) samples += slot.Header.dwBufferLength;
  }
  return samples;
}

// False when slots are still queued after their play time and the grace,
// or the device ran dry or failed meanwhile.
bool WaveRing::WaitUntilNoneQueued() {
  uint64_t queued = QueuedSlotSamples();
  const DWORD limit = PlayMilliseconds(queued) + GraceMs();
  const DWORD start = GetTickCount();
  for (;;) {
    Sleep(DrainPollMs);
    if (!DeviceStillPlays()) return false;
    const uint64_t left = QueuedSlotSamples();
    if (left < queued) begun_ = true;
    queued = left;
    if (!AnySlotQueued()) return true;
    if (GetTickCount() - start > limit) return false;
  }
}

// The device's 32-bit count agrees with the true count in its low 32 bits,
// and the true count lies at most the ring and the device's buffer behind
// what was queued, far less than 2^31 samples: that places it exactly.
bool WaveRing::ReadPlayedPosition(uint64_t& position) {
  MMTIME time{};
  time.wType = TIME_BYTES;
  if (waveOutGetPosition(output_.handle, &time, sizeof(MMTIME)) != MMSYSERR_NOERROR ||
      time.wType != TIME_BYTES) {
    return false;
  }
  const auto behind = static_cast<int32_t>(static_cast<uint32_t>(queuedTotal_) - time.u.cb);
  position = behind <= 0 ? queuedTotal_ : queuedTotal_ - static_cast<uint64_t>(behind);
  return true;
}

// A device may report the last buffer done before its samples have left the
// speaker, and a reset then drops them; wait until the position has reached
// the end. A buffer that came back is no proof that it was played (a sound
// server that has gone gives it back all the same), so this is the run's
// proof of its end: false when the position cannot be read, when it has not
// reached the end within the play time left and the grace, or when the
// device ran dry or failed meanwhile.
bool WaveRing::WaitUntilPlayedOut() {
  uint64_t position = 0;
  if (!ReadPlayedPosition(position)) return false;
  if (queuedTotal_ == position) return true;
  const DWORD limit = PlayMilliseconds(queuedTotal_ - position) + GraceMs();
  const DWORD start = GetTickCount();
  for (;;) {
    if (GetTickCount() - start > limit) return false;
    Sleep(PlayedOutPollMs);
    if (!DeviceStillPlays()) return false;
    const uint64_t before = position;
    if (!ReadPlayedPosition(position)) return false;
    if (queuedTotal_ == position) return true;
    if (position != before) begun_ = true;
  }
}

namespace {

void FreeSlotMemory(WaveSlot& slot) {
  if (slot.SampleData != nullptr) GlobalUnlock(slot.MemoryHandle);
  if (slot.MemoryHandle != nullptr) GlobalFree(slot.MemoryHandle);
  slot.Header = {};
  slot.MemoryHandle = nullptr;
  slot.SampleData = nullptr;
}

}  // namespace

WaveSlot::~WaveSlot() {
  if ((ReadFlags(*this) & WHDR_PREPARED) != 0) FreeSlotMemory(*this);
}

void WaveRing::Allocate() {
  finished_ = false;
  for (WaveSlot& slot : slots_) {
    slot.MemoryHandle = GlobalAlloc(GMEM_MOVEABLE, SlotCapacity);
    slot.SampleData = slot.MemoryHandle == nullptr
                          ? nullptr
                          : static_cast<uint8_t*>(GlobalLock(slot.MemoryHandle));
    slot.Header.lpData = reinterpret_cast<char*>(slot.SampleData);
    slot.Header.dwBufferLength = 0;
    slot.Header.dwLoops = SinglePass;
    slot.Capacity = slot.SampleData == nullptr ? 0 : SlotCapacity;
  }
}

bool WaveRing::AcquireSlot() {
  if (failed_) return false;
  WaveSlot& slot = slots_[current_];
  if (slot.SampleData == nullptr) {
    failed_ = true;
    return false;
  }
  if ((ReadFlags(slot) & WHDR_PREPARED) == 0) return true;
  if (!WaitUntilFinished(slot)) {
    failed_ = true;
    return false;
  }
  waveOutUnprepareHeader(output_.handle, &slot.Header, sizeof(WAVEHDR));
  slot.Header.dwBufferLength = 0;
  return true;
}

void WaveRing::SubmitSlot() {
  if (failed_) return;
  WaveSlot& slot = slots_[current_];
  if (primed_ == 0) waveOutPause(output_.handle);
  // A device that ran dry takes no more buffers either: it says which it was.
  if (waveOutPrepareHeader(output_.handle, &slot.Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    DeviceStillPlays();
    failed_ = true;
    return;
  }
  if (waveOutWrite(output_.handle, &slot.Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    // Never queued, so never to be waited for.
    waveOutUnprepareHeader(output_.handle, &slot.Header, sizeof(WAVEHDR));
    DeviceStillPlays();
    failed_ = true;
    return;
  }
  queuedTotal_ += slot.Header.dwBufferLength;
  if (primed_ < SlotCount && ++primed_ == SlotCount) waveOutRestart(output_.handle);
  if (++current_ == SlotCount) current_ = 0;
}

void WaveRing::FinishSlots() {
  if (failed_ || finished_) return;
  finished_ = true;
  WaveOutFinish(output_.handle);
  // A recording shorter than the ring never filled it: start the device now.
  if (primed_ > 0 && primed_ < SlotCount) waveOutRestart(output_.handle);
}

void WaveRing::DrainSlots() {
  FinishSlots();
  if (failed_) return;
  if (!WaitUntilNoneQueued() || (primed_ > 0 && !WaitUntilPlayedOut())) failed_ = true;
}

void WaveRing::Release() {
  for (WaveSlot& slot : slots_) {
    FreeSlotMemory(slot);
    slot.Capacity = 0;
  }
}
