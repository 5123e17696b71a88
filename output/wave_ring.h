#pragma once
#include <cstdint>

#include "output/buffer_device.h"

// One output buffer: what is handed to the device, with its sample memory
// from the device that frees it.
struct WaveSlot {
  DeviceBuffer Buffer;
  uint32_t Capacity = 0;
  BufferDevice* Device = nullptr;  // the owner of Buffer.data, once it has some
  ~WaveSlot();
};

constexpr uint32_t SlotCount = 32;
constexpr uint32_t SlotCapacity = 7326;

// The ring of slots in front of one open output, at the rate it plays.
class WaveRing {
 public:
  WaveRing(BufferDevice& device, uint32_t rate) : device_(device), rate_(rate) {}
  WaveRing(const WaveRing&) = delete;
  WaveRing& operator=(const WaveRing&) = delete;

  // Gives every slot its memory; once per run, after the device has opened.
  void Allocate();

  // Makes the current slot empty and the producer's, waiting while the
  // device still plays it. False when it cannot be filled (no memory, or the
  // device has failed or ran dry): the unit is then dropped.
  bool AcquireSlot();

  // Queues the current slot and moves round the ring to the next.
  void SubmitSlot();

  // Tells the device that the whole recording is queued, and starts one that
  // the recording never filled; once per run, after the last SubmitSlot.
  // Only then may the device drain (see BufferDevice::Finish).
  void FinishSlots();

  // Finishes the slots if that has not been done, then returns once no slot
  // is queued any more and the device's played position has reached every
  // queued sample, or once the device has failed. A position that cannot be
  // read, or that stops short of the end, fails the ring: the end of the
  // recording is confirmed or reported.
  void DrainSlots();

  // The device's count of samples played in this run; false when it cannot
  // tell. The device counts in 32 bits and wraps (over 24 hours at 48000 Hz);
  // this carries the count on past that, read after read.
  bool ReadPlayedPosition(uint64_t& position);

  // Frees every slot's memory and clears the slot; harmless before Allocate.
  void Release();

  WaveSlot& Slot(uint32_t index) { return slots_[index]; }
  WaveSlot& Current() { return slots_[current_]; }
  uint32_t CurrentIndex() const { return current_; }

  // Set when the play stopped short: the device refused a buffer, stopped
  // finishing them, failed or stopped answering (DeviceHealth::Lost), ran
  // dry in the middle (Gap), or did not confirm that it played the end; or a
  // slot has no memory. From then on nothing waits for the device and no
  // slot is filled.
  bool Failed() const { return failed_; }

  // Set, with Failed, when the device ran dry after the first sound of the
  // recording with more to come: the sound has a gap of silence, which an
  // MSX does not read through, and the play was stopped there. GapSample is
  // then the number of samples of the recording played before the gap. Both
  // are final once DrainSlots has returned.
  bool Gap() const { return gap_; }
  uint64_t GapSample() const { return gapSample_; }

  // Set once, in a wait on the started device, a buffer came back or the
  // played position moved. Until then every wait allows the device five
  // seconds more to begin (some outputs take seconds to consume their first
  // period); afterwards the device's grace.
  bool Begun() const { return begun_; }

  // Samples queued on the device in this run (and counted by it before, as
  // given): the drain waits until the device's played position has reached
  // it.
  uint64_t QueuedSamples() const { return queuedTotal_; }
  void CountFrom(uint64_t samples) { queuedTotal_ = samples; }

 private:
  uint32_t GraceMs() const;
  bool DeviceStillPlays();
  bool WaitUntilFinished(const WaveSlot& slot);
  bool AnySlotQueued() const;
  uint64_t QueuedSlotSamples() const;
  bool WaitUntilNoneQueued();
  bool WaitUntilPlayedOut();
  uint32_t PlayMilliseconds(uint64_t samples) const;

  BufferDevice& device_;
  uint32_t rate_;
  WaveSlot slots_[SlotCount];
  uint32_t current_ = 0;
  bool failed_ = false;
  bool gap_ = false;
  uint64_t gapSample_ = 0;
  bool begun_ = false;
  uint64_t queuedTotal_ = 0;
  // Buffers queued in this run, counted up to SlotCount: the device is held
  // paused until the ring is full, so that it never runs dry at the start.
  uint32_t primed_ = 0;
  bool finished_ = false;  // FinishSlots has told the device that all is queued
};
