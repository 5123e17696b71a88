#pragma once
#include <cstdint>

#include "output/wave_port.h"
#include "output/header_flags.h"

// One output buffer: the header handed to the device and its sample memory.
struct WaveSlot {
  alignas(HeaderAlignment) WAVEHDR Header;
  HGLOBAL MemoryHandle;
  uint8_t* SampleData;
  uint32_t Capacity;
  ~WaveSlot();
};

constexpr uint32_t SlotCount = 32;
constexpr uint32_t SlotCapacity = 7326;

extern WaveSlot SlotRing[SlotCount];
extern uint32_t CurrentSlot;

// Set when the play stopped short: the device refused a buffer, stopped
// finishing them, failed or stopped answering (WaveOutLost), ran dry in the
// middle (SoundGap), or did not confirm that it played the end; or a slot
// has no memory. From then on nothing waits for the device and no slot is
// filled.
extern bool DeviceFailed;

// Set, with DeviceFailed, when the device ran dry after the first sound of
// the recording with more to come: the sound has a gap of silence, which an
// MSX does not read through, and the play was stopped there. GapSample is
// then the number of samples of the recording played before the gap (over
// the rate: the time into the tape). Both are final once DrainSlots has
// returned.
extern bool SoundGap;
extern uint64_t GapSample;

// Set once, in a wait on the started device, a buffer came back or the
// played position moved. Until then every wait allows the device five
// seconds more to begin (some outputs take seconds to consume their first
// period); afterwards one second.
extern bool DeviceBegun;

// Samples queued on the device in this run: the drain waits until the
// device's played position has reached it.
extern uint64_t QueuedSampleTotal;

// Buffers queued in this run, counted up to SlotCount: the device is held
// paused until the ring is full, so that it never runs dry at the start.
extern uint32_t PrimedSlots;

// Gives every slot its memory; once per run, after the device has opened at
// rate.
void AllocateSlots(uint32_t rate);

// Makes the slot at CurrentSlot empty and the producer's, waiting while the
// device still plays it. False when it cannot be filled (no memory, or the
// device has failed or ran dry): the unit is then dropped.
bool AcquireSlot();

// Queues the slot at CurrentSlot and advances CurrentSlot round the ring.
void SubmitSlot();

// Tells the device that the whole recording is queued, and starts one that
// the recording never filled; once per run, after the last SubmitSlot. Only
// then may the device drain (see WaveOutFinish).
void FinishSlots();

// Finishes the slots if that has not been done, then returns once no slot is queued any more and the device's played position
// has reached every queued sample, or once the device has failed. A
// position that cannot be read, or that stops short of the end, sets
// DeviceFailed: the end of the recording is confirmed or reported.
void DrainSlots();

// The device's count of samples played in this run; false when it cannot
// tell. The device counts in 32 bits and wraps (over 24 hours at 48000 Hz);
// this carries the count on past that, read after read.
bool ReadPlayedPosition(uint64_t& position);

// Frees every slot's memory and clears the slot; harmless before
// AllocateSlots.
void ReleaseSlots();
