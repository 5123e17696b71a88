#include "output/wave_ring.h"

#include "output/header_flags.h"

namespace {

constexpr uint64_t MillisecondsPerSecond = 1000;

// No wait on the event lasts longer, so that a device that has stopped is
// noticed even though it will never signal again.
constexpr uint32_t WaitSliceMs = 100;

// The same before the device has begun to play: Bluetooth and some HDMI
// outputs take 1 to 3 s to consume their first period.
constexpr uint32_t StartGraceMs = 5000;

// The drain's poll of the slots' flags.
constexpr uint32_t DrainPollMs = 100;

// The poll of the played position at the very end: short, since the run ends
// right after it.
constexpr uint32_t PlayedOutPollMs = 10;

static_assert(alignof(uint32_t) % FlagsAlignment<uint32_t> == 0,
              "a buffer's flags are not aligned for an atomic access");

// The device writes the flags from its own thread.
uint32_t ReadFlags(const WaveSlot& slot) { return ReadPublishedFlags(slot.Buffer.flags); }

bool IsQueued(const WaveSlot& slot) {
  const uint32_t flags = ReadFlags(slot);
  return (flags & BufferQueued) != 0 && (flags & BufferDone) == 0;
}

}  // namespace

uint32_t WaveRing::PlayMilliseconds(uint64_t samples) const {
  return static_cast<uint32_t>(samples * MillisecondsPerSecond / rate_);
}

uint32_t WaveRing::GraceMs() const { return begun_ ? device_.GraceMs() : StartGraceMs; }

// Asked after every wait: a device that ran dry or failed ends the play at
// once instead of at the end of the wait's bound. False when it did.
bool WaveRing::DeviceStillPlays() {
  uint64_t gapSamples = 0;
  switch (device_.Health(gapSamples)) {
    case DeviceHealth::Playing:
      return true;
    case DeviceHealth::RanDry:
      gap_ = true;
      gapSample_ = gapSamples;
      break;
    case DeviceHealth::Lost:
      break;
  }
  failed_ = true;
  return false;
}

// False when the slot has not come back within its own play time and the
// grace (the device has stopped), or the device ran dry or failed meanwhile.
bool WaveRing::WaitUntilFinished(const WaveSlot& slot) {
  if ((ReadFlags(slot) & BufferDone) != 0) return true;
  const uint32_t limit = PlayMilliseconds(slot.Buffer.length) + GraceMs();
  const uint32_t start = device_.NowMs();
  do {
    if (device_.NowMs() - start > limit) return false;
    device_.WaitForBuffer(WaitSliceMs);
    if (!DeviceStillPlays()) return false;
  } while ((ReadFlags(slot) & BufferDone) == 0);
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
    if (IsQueued(slot)) samples += slot.Buffer.length;
  }
  return samples;
}

// False when slots are still queued after their play time and the grace,
// or the device ran dry or failed meanwhile.
bool WaveRing::WaitUntilNoneQueued() {
  uint64_t queued = QueuedSlotSamples();
  const uint32_t limit = PlayMilliseconds(queued) + GraceMs();
  const uint32_t start = device_.NowMs();
  for (;;) {
    device_.Sleep(DrainPollMs);
    if (!DeviceStillPlays()) return false;
    const uint64_t left = QueuedSlotSamples();
    if (left < queued) begun_ = true;
    queued = left;
    if (!AnySlotQueued()) return true;
    if (device_.NowMs() - start > limit) return false;
  }
}

// The device's 32-bit count agrees with the true count in its low 32 bits,
// and the true count lies at most the ring and the device's buffer behind
// what was queued, far less than 2^31 samples: that places it exactly.
bool WaveRing::ReadPlayedPosition(uint64_t& position) {
  uint32_t count = 0;
  if (!device_.PlayedCount(count)) return false;
  const auto behind = static_cast<int32_t>(static_cast<uint32_t>(queuedTotal_) - count);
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
  const uint32_t limit = PlayMilliseconds(queuedTotal_ - position) + GraceMs();
  const uint32_t start = device_.NowMs();
  for (;;) {
    if (device_.NowMs() - start > limit) return false;
    device_.Sleep(PlayedOutPollMs);
    if (!DeviceStillPlays()) return false;
    const uint64_t before = position;
    if (!ReadPlayedPosition(position)) return false;
    if (queuedTotal_ == position) return true;
    if (position != before) begun_ = true;
  }
}

namespace {

void FreeSlotMemory(WaveSlot& slot) {
  if (slot.Buffer.data != nullptr) slot.Device->Free(slot.Buffer.data);
  slot.Buffer = {};
}

}  // namespace

WaveSlot::~WaveSlot() {
  if ((ReadFlags(*this) & BufferQueued) != 0) FreeSlotMemory(*this);
}

void WaveRing::Allocate() {
  finished_ = false;
  for (WaveSlot& slot : slots_) {
    slot.Device = &device_;
    slot.Buffer.data = device_.Allocate(SlotCapacity);
    slot.Buffer.length = 0;
    slot.Capacity = slot.Buffer.data == nullptr ? 0 : SlotCapacity;
  }
}

bool WaveRing::AcquireSlot() {
  if (failed_) return false;
  WaveSlot& slot = slots_[current_];
  if (slot.Buffer.data == nullptr) {
    failed_ = true;
    return false;
  }
  if ((ReadFlags(slot) & BufferQueued) == 0) return true;
  if (!WaitUntilFinished(slot)) {
    failed_ = true;
    return false;
  }
  device_.TakeBack(slot.Buffer);
  slot.Buffer.length = 0;
  return true;
}

void WaveRing::SubmitSlot() {
  if (failed_) return;
  WaveSlot& slot = slots_[current_];
  if (primed_ == 0) device_.Pause();
  // A device that ran dry takes no more buffers either: it says which it was.
  if (!device_.Queue(slot.Buffer)) {
    DeviceStillPlays();
    failed_ = true;
    return;
  }
  queuedTotal_ += slot.Buffer.length;
  if (primed_ < SlotCount && ++primed_ == SlotCount) device_.Restart();
  if (++current_ == SlotCount) current_ = 0;
}

void WaveRing::FinishSlots() {
  if (failed_ || finished_) return;
  finished_ = true;
  device_.Finish();
  // A recording shorter than the ring never filled it: start the device now.
  if (primed_ > 0 && primed_ < SlotCount) device_.Restart();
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
