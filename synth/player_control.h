#pragma once
#include <functional>

// What the listener or the run asks of the renderer between units; the run
// owns it and the renderer reads and writes it through a reference.
struct PlayerControl {
  bool pauseWanted = false;  // hold the centre level from the next block start on
  bool stopWanted = false;   // end the play after this unit
  std::function<void()> betweenUnits;  // called after every unit, when set
  // The listener's keys are read: a pause, and a stop of the tape, wait
  // for their Space rather than last a fixed time.
  bool keysAvailable = false;
};
