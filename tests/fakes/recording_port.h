#pragma once
// A sound port for the run's tests: it plays at once, keeps every sample
// written, and opens, fails or stops as the test's script says. The run makes
// its port through MakeSoundPort, which in the tests gives one of these over
// the one shared record below.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "output/sound_port.h"

struct PortRecord {
  // --- Script ---
  std::map<uint32_t, std::string> refusedRates;  // refused however asked, with this text
  std::set<uint32_t> inexactRates;               // refused when asked for exactly
  // Before each write that has samples: may fail the port (set health) or
  // stand for the listener's keys.
  std::function<void(PortRecord&)> beforeWrite;
  // Of the samples taken, the last this many are not yet played: the
  // position stands that far behind, and a discard drops them.
  uint64_t unplayed = 0;

  // --- What happened ---
  std::vector<uint8_t> samples;  // every sample taken, in order
  uint32_t openRate = 0;         // the rate of the open that succeeded
  bool finished = false;
  bool drained = false;
  bool aborted = false;
  uint32_t discards = 0;     // the calls to Discard
  uint64_t discarded = 0;    // the samples they dropped, no longer in samples
  uint64_t discardedAt = 0;  // the played position at the last one
  PortHealth health;
};

// Cleared by every test that runs the program (ResetPortRecord).
extern PortRecord& Recorded;
void ResetPortRecord();
