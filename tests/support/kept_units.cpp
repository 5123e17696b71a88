/*
 * Lends out one shared buffer for every unit and copies what was written into KeptUnits when the
 * unit is finished; helpers join, split or mirror samples. Nothing here empties KeptUnits, so
 * units of an earlier run stay in front of later ones.
 */
#include "tests/support/kept_units.h"

#include <gtest/gtest.h>

std::vector<Samples> KeptUnits;

namespace {

uint8_t UnitArea[LargestUnitSamples];

}  // namespace

bool KeepingSink::begin(AppendTarget& target) {
  target = {UnitArea, 0};
  return true;
}
void KeepingSink::finish(const AppendTarget& target) {
  EXPECT_LE(target.length, LargestUnitSamples);
  KeptUnits.emplace_back(UnitArea, UnitArea + target.length);
}

KeepingSink KeptUnitSink;

Samples KeptSamples() {
  Samples all;
  for (const Samples& unit : KeptUnits) all.insert(all.end(), unit.begin(), unit.end());
  return all;
}

std::vector<SampleRun> SplitSampleRuns(const Samples& samples) {
  std::vector<SampleRun> runs;
  for (uint8_t s : samples) {
    if (!runs.empty() && runs.back().value == s) {
      ++runs.back().length;
    } else {
      runs.push_back({s, 1});
    }
  }
  return runs;
}

Samples Mirrored(const Samples& samples) {
  constexpr int Twice = 2 * 0x80;  // twice the centre line
  Samples mirrored;
  // 138 gives 118 and 128 stays; 0 gives 256, which wraps to 0.
  for (uint8_t s : samples) mirrored.push_back(static_cast<uint8_t>(Twice - s));
  return mirrored;
}
