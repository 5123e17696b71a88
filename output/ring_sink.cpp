#include "output/ring_sink.h"

#include "output/wave_ring.h"

// A slot that cannot be had (the device has failed) ends the play.
bool RingSink::begin(AppendTarget& target) {
  if (!AcquireSlot()) return false;
  WaveSlot& slot = SlotRing[CurrentSlot];
  target = {slot.SampleData, static_cast<uint32_t>(slot.Header.dwBufferLength)};
  return true;
}

void RingSink::finish(const AppendTarget& target) {
  SlotRing[CurrentSlot].Header.dwBufferLength = target.length;
  SubmitSlot();
}
