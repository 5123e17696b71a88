#include "output/wave_ring.h"

#include "output/wave_device.h"

WaveSlot SlotRing[SlotCount];
uint32_t CurrentSlot = 0;
bool DeviceFailed = false;
bool SoundGap = false;
uint64_t GapSample = 0;
bool DeviceBegun = false;
uint64_t QueuedSampleTotal = 0;
uint32_t PrimedSlots = 0;

namespace {

// Set once FinishSlots has told the device that the recording is all queued.
bool SlotsFinished = false;

// The opened device's rate, given to AllocateSlots: the waits' bounds are
// the time the queued samples take.
uint32_t SlotRate = 0;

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

DWORD PlayMilliseconds(uint64_t samples) {
  return static_cast<DWORD>(samples * MillisecondsPerSecond / SlotRate);
}

DWORD GraceMs() { return DeviceBegun ? WaveOutGraceMs(DeviceHandle) : StartGraceMs; }

// Asked after every wait: a device that ran dry or failed ends the play at
// once instead of at the end of the wait's bound. False when it did.
bool DeviceStillPlays() {
  uint64_t gapSamples = 0;
  switch (WaveOutCheck(DeviceHandle, &gapSamples)) {
    case WaveOutPlaying:
      return true;
    case WaveOutRanDry:
      SoundGap = true;
      GapSample = gapSamples;
      break;
    case WaveOutLost:
      break;
  }
  DeviceFailed = true;
  return false;
}

// False when the slot has not come back within its own play time and the
// grace (the device has stopped), or the device ran dry or failed meanwhile.
bool WaitUntilFinished(const WaveSlot& slot) {
  if ((ReadFlags(slot) & WHDR_DONE) != 0) return true;
  const DWORD limit = PlayMilliseconds(slot.Header.dwBufferLength) + GraceMs();
  const DWORD start = GetTickCount();
  do {
    if (GetTickCount() - start > limit) return false;
    WaitForSingleObject(DoneEvent, WaitSliceMs);
    if (!DeviceStillPlays()) return false;
  } while ((ReadFlags(slot) & WHDR_DONE) == 0);
  DeviceBegun = true;
  return true;
}

bool AnySlotQueued() {
  for (const WaveSlot& slot : SlotRing) {
    if (IsQueued(slot)) return true;
  }
  return false;
}

uint64_t QueuedSlotSamples() {
  uint64_t samples = 0;
  for (const WaveSlot& slot : SlotRing) {
    if (IsQueued(slot)) samples += slot.Header.dwBufferLength;
  }
  return samples;
}

// False when slots are still queued after their play time and the grace,
// or the device ran dry or failed meanwhile.
bool WaitUntilNoneQueued() {
  uint64_t queued = QueuedSlotSamples();
  const DWORD limit = PlayMilliseconds(queued) + GraceMs();
  const DWORD start = GetTickCount();
  for (;;) {
    Sleep(DrainPollMs);
    if (!DeviceStillPlays()) return false;
    const uint64_t left = QueuedSlotSamples();
    if (left < queued) DeviceBegun = true;
    queued = left;
    if (!AnySlotQueued()) return true;
    if (GetTickCount() - start > limit) return false;
  }
}

}  // namespace

// The device's 32-bit count agrees with the true count in its low 32 bits,
// and the true count lies at most the ring and the device's buffer behind
// what was queued, far less than 2^31 samples: that places it exactly.
bool ReadPlayedPosition(uint64_t& position) {
  MMTIME time{};
  time.wType = TIME_BYTES;
  if (waveOutGetPosition(DeviceHandle, &time, sizeof(MMTIME)) != MMSYSERR_NOERROR ||
      time.wType != TIME_BYTES) {
    return false;
  }
  const auto behind = static_cast<int32_t>(static_cast<uint32_t>(QueuedSampleTotal) - time.u.cb);
  position = behind <= 0 ? QueuedSampleTotal : QueuedSampleTotal - static_cast<uint64_t>(behind);
  return true;
}

namespace {

uint64_t SamplesLeftToPlay(uint64_t position) { return QueuedSampleTotal - position; }

// A device may report the last buffer done before its samples have left the
// speaker, and a reset then drops them; wait until the position has reached
// the end. A buffer that came back is no proof that it was played (a sound
// server that has gone gives it back all the same), so this is the run's
// proof of its end: false when the position cannot be read, when it has not
// reached the end within the play time left and the grace, or when the
// device ran dry or failed meanwhile.
bool WaitUntilPlayedOut() {
  uint64_t position = 0;
  if (!ReadPlayedPosition(position)) return false;
  if (SamplesLeftToPlay(position) == 0) return true;
  const DWORD limit = PlayMilliseconds(SamplesLeftToPlay(position)) + GraceMs();
  const DWORD start = GetTickCount();
  for (;;) {
    if (GetTickCount() - start > limit) return false;
    Sleep(PlayedOutPollMs);
    if (!DeviceStillPlays()) return false;
    const uint64_t before = position;
    if (!ReadPlayedPosition(position)) return false;
    if (SamplesLeftToPlay(position) == 0) return true;
    if (position != before) DeviceBegun = true;
  }
}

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

void AllocateSlots(uint32_t rate) {
  SlotsFinished = false;
  SlotRate = rate;
  for (WaveSlot& slot : SlotRing) {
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

bool AcquireSlot() {
  if (DeviceFailed) return false;
  WaveSlot& slot = SlotRing[CurrentSlot];
  if (slot.SampleData == nullptr) {
    DeviceFailed = true;
    return false;
  }
  if ((ReadFlags(slot) & WHDR_PREPARED) == 0) return true;
  if (!WaitUntilFinished(slot)) {
    DeviceFailed = true;
    return false;
  }
  waveOutUnprepareHeader(DeviceHandle, &slot.Header, sizeof(WAVEHDR));
  slot.Header.dwBufferLength = 0;
  return true;
}

void SubmitSlot() {
  if (DeviceFailed) return;
  WaveSlot& slot = SlotRing[CurrentSlot];
  if (PrimedSlots == 0) waveOutPause(DeviceHandle);
  // A device that ran dry takes no more buffers either: it says which it was.
  if (waveOutPrepareHeader(DeviceHandle, &slot.Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    DeviceStillPlays();
    DeviceFailed = true;
    return;
  }
  if (waveOutWrite(DeviceHandle, &slot.Header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
    // Never queued, so never to be waited for.
    waveOutUnprepareHeader(DeviceHandle, &slot.Header, sizeof(WAVEHDR));
    DeviceStillPlays();
    DeviceFailed = true;
    return;
  }
  QueuedSampleTotal += slot.Header.dwBufferLength;
  if (PrimedSlots < SlotCount && ++PrimedSlots == SlotCount) waveOutRestart(DeviceHandle);
  if (++CurrentSlot == SlotCount) CurrentSlot = 0;
}

void FinishSlots() {
  if (DeviceFailed || SlotsFinished) return;
  SlotsFinished = true;
  WaveOutFinish(DeviceHandle);
  // A recording shorter than the ring never filled it: start the device now.
  if (PrimedSlots > 0 && PrimedSlots < SlotCount) waveOutRestart(DeviceHandle);
}

void DrainSlots() {
  FinishSlots();
  if (DeviceFailed) return;
  if (!WaitUntilNoneQueued() || (PrimedSlots > 0 && !WaitUntilPlayedOut())) DeviceFailed = true;
}

void ReleaseSlots() {
  for (WaveSlot& slot : SlotRing) {
    FreeSlotMemory(slot);
    slot.Capacity = 0;
  }
}
