#pragma once
// A sound input for the run's tests: it gives the samples of its script at
// once, in reads of at most the size asked, then fails or goes silent as
// the script says. The run makes its input through MakeSoundInput, which in
// the tests gives one over the one shared script below.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

struct InputScript {
  // --- Script ---
  std::string refusal;       // not empty: the open fails with this text
  bool outOfMemory = false;  // the open throws std::bad_alloc, as any allocation may
  // Rates it opens at and then only fails at, as wine's wave-in does at a
  // rate its source does not run at.
  std::set<uint32_t> deadRates;
  std::vector<float> samples;   // what the input records, at the rate asked
  std::set<size_t> lostBefore;  // the read that begins at one of these samples says lost
  std::set<size_t> readEnds;    // a read ends at each of these samples
  // After the samples: the input fails (with this text), or gives silence
  // for ever.
  std::string failure;

  // --- What happened ---
  size_t given = 0;    // samples given so far, silence after the script too
  uint32_t asked = 0;  // the rate of the last open the run asked for
};

extern InputScript& Scripted;
void ResetInputScript();
