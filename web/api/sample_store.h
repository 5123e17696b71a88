#pragma once
// The renderer's sink for the page: every sample of the tape kept in memory,
// unsigned 8-bit as the WAV file holds them.
#include <cstdint>
#include <vector>

#include "synth/unit_sink.h"

class SampleStore final : public UnitSink {
 public:
  bool begin(AppendTarget& target) override;
  void finish(const AppendTarget& target) override;

  // The samples, the room left for a unit past them cut off.
  std::vector<uint8_t> Take();

 private:
  std::vector<uint8_t> samples_;
  size_t used_ = 0;
};
