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

// Set when the device refused a buffer or stopped finishing them; from then on
// nothing waits for the device and no slot is filled.
extern bool DeviceFailed;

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

// Frees every slot's memory and clears the slot; harmless before
// AllocateSlots.
void ReleaseSlots();
