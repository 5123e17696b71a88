#pragma once
// Where the renderer's units go: the sound output's ring or a file. The
// units are those the ring plays, one byte frame, ten tone bits or one
// stretch of silence each, so every sink receives the same samples.
#include <cstdint>

#include "synth/bit_writer.h"

// begin gives the area for the next unit (its length is what the area
// already holds) or false once the sink has failed; finish takes the unit
// back with its samples appended.
class UnitSink {
 public:
  virtual bool begin(AppendTarget& target) = 0;
  virtual void finish(const AppendTarget& target) = 0;

 protected:
  ~UnitSink() = default;
};

// The most samples one unit may append: a byte frame at 48000 Hz and 150
// baud is 3531; a Hold unit, and a unit of pulses or of turbo cycles, is at
// most HoldUnitMs of the highest rate.
constexpr uint32_t LargestUnitSamples = 4096;
constexpr uint32_t HoldUnitMs = 20;
