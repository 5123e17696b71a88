#pragma once
// A sink for the player that keeps every unit it is given, for the tests of
// pulse-timed tapes.
#include <cstdint>
#include <vector>

#include "synth/tape_renderer.h"
#include "tests/support/sample_list.h"

extern std::vector<Samples> KeptUnits;

// Keeps every unit in KeptUnits.
class KeepingSink : public UnitSink {
 public:
  bool begin(AppendTarget& target) override;
  void finish(const AppendTarget& target) override;
};
extern KeepingSink KeptUnitSink;

// Every kept sample, in order.
Samples KeptSamples();

// A run of equal samples.
struct SampleRun {
  uint8_t value;
  uint64_t length;
  bool operator==(const SampleRun&) const = default;
};
std::vector<SampleRun> SplitSampleRuns(const Samples& samples);

// The samples mirrored about the centre line: High for Low and Low for High.
Samples Mirrored(const Samples& samples);
