#pragma once
#include <cstddef>
#include <functional>

#include "synth/piece_start.h"

// What the listener or the run asks of the renderer between units; the run
// owns it and the renderer reads and writes it through a reference.
struct PlayerControl {
  bool pauseWanted = false;            // hold the centre level from the next block start on
  bool stopWanted = false;             // end the play after this unit
  std::function<void()> betweenUnits;  // called after every unit, when set
  // The listener's keys are read: a pause, and a stop of the tape, wait
  // for their Space rather than last a fixed time.
  bool keysAvailable = false;
  // Go on from another piece of the tape (the listener skips to a file):
  // the renderer leaves the piece it plays after this unit and goes on from
  // jumpPiece with the carries of its counted start, and a pause is lifted.
  bool jumpWanted = false;
  size_t jumpPiece = 0;
  PieceStart jumpStart;

  // The renderer is to leave what it plays now: for a stop or for a jump.
  bool leaving() const { return stopWanted || jumpWanted; }
};
