#pragma once
// Renders a laid-out Tape unit by unit into a sink: the sound output's ring,
// a file, or nothing (to count). The units are those the ring plays, one
// byte frame, ten tone bits or one stretch of silence each, so every sink
// receives the same samples.
#include <cstdint>
#include <vector>

#include "synth/bit_writer.h"
#include "tape/tape.h"

// Where the units go. begin gives the area for the next unit (its length is
// what the area already holds) or false once the sink has failed; finish
// takes the unit back with its samples appended.
struct UnitSink {
  bool (*begin)(AppendTarget& target);
  void (*finish)(const AppendTarget& target);
};

// The most samples one unit may append: a byte frame at 48000 Hz and 150
// baud is 3531; a Hold unit, and a unit of pulses, is at most HoldUnitMs of
// the highest rate.
constexpr uint32_t LargestUnitSamples = 4096;
constexpr uint32_t HoldUnitMs = 20;

// What the listener or the run asks of the player between units.
struct PlayerControl {
  bool pauseWanted = false;  // hold the centre level from the next block start on
  bool stopWanted = false;   // end the play after this unit
  void (*betweenUnits)() = nullptr;  // called after every unit
  // The listener's keys are read: a pause, and a stop of the tape, wait
  // for their Space rather than last a fixed time.
  bool keysAvailable = false;
};
extern PlayerControl Control;

// Where the player is: the piece it renders and whether it is holding for a
// pause. Read by the progress line.
extern uint64_t CurrentPiece;
extern bool HoldingForPause;

// Sends every unit of the tape, in order, until the sink fails or a stop is
// wanted. True when the whole tape was sent.
bool PlayTape(const Tape& tape, const UnitSink& sink);

// The samples of the whole tape at the current settings, and where each
// piece starts (pieceStarts[i], one more entry for the end). PhaseCarry and
// PulseCarry are left as they were found, so the play that follows renders
// the same samples. A stop counts as it is played under Control: nothing
// when the keys are read (it waits as a pause does, outside the tape),
// FilePauseMs otherwise.
uint64_t CountTapeSamples(const Tape& tape, std::vector<uint64_t>* pieceStarts);
