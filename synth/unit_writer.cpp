#include "synth/unit_writer.h"

constexpr uint64_t MillisecondsPerSecond = 1000;

uint32_t UnitLimit(uint32_t rate) {
  const uint64_t unit = uint64_t{rate} * HoldUnitMs / MillisecondsPerSecond;
  return static_cast<uint32_t>(std::clamp<uint64_t>(unit, 1, LargestUnitSamples));
}

bool CloseUnit(UnitWriter& writer) {
  if (!writer.open) return true;
  writer.sink.finish(writer.target);
  writer.open = false;
  if (writer.control.betweenUnits) writer.control.betweenUnits();
  return !writer.control.leaving();
}
