#pragma once
#include <cstdint>

#include "output/wave_port.h"

// One output buffer: the header handed to the device and its sample memory.
struct WaveSlot {
  WAVEHDR Header;
  HGLOBAL MemoryHandle;
  uint8_t* SampleData;
  uint32_t Capacity;
  ~WaveSlot();
};

constexpr uint32_t SlotCount = 32;
constexpr uint32_t SlotCapacity = 7326;

extern WaveSlot SlotRing[SlotCount];
extern uint32_t CurrentSlot;

// Set when the device refused a buffer or stopped finishing them, or a slot
// has no memory; from then on nothing waits for the device and no slot is
// filled.
extern bool DeviceFailed;

// Samples queued on the device in this run: the drain waits until the
// device's played position has reached it.
extern uint64_t QueuedSampleTotal;

// Buffers queued in this run, counted up to SlotCount: the device is held
// paused until the ring is full, so that it never runs dry at the start.
extern uint32_t PrimedSlots;

// Gives every slot its memory; once per run, after the device has opened.
void AllocateSlots();

// Makes the slot at CurrentSlot empty and the producer's, waiting while the
// device still plays it. False when it cannot be filled (no memory, or the
// device has failed): the unit is then dropped.
bool AcquireSlot();

// Queues the slot at CurrentSlot and advances CurrentSlot round the ring.
void SubmitSlot();

// Returns once no slot is queued any more and every queued sample has been
// played, or once the device has failed.
void DrainSlots();

// The device's count of samples played in this run, in 32 bits as the device
// keeps it (it wraps); false when it cannot tell.
bool ReadPlayedPosition(uint32_t& position);

// Frees every slot's memory and clears the slot; harmless before
// AllocateSlots.
void ReleaseSlots();
