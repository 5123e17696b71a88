#pragma once
// What the listener sees and does while a tape plays: the progress line on
// standard error when it is a terminal, and the keys (Space pauses and
// resumes, q or Escape stops) when standard input is one. Both run from the
// player's betweenUnits hook, at most ten times a second.
#include "synth/player_control.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "tape/tape.h"

// Once the device is open (the settings' rate is its) and before the first
// unit: counts the tape, draws the line's first state and takes the keys.
// The renderer plays the tape under the control, which the watch sets up;
// both are the run's until EndWatch.
void StartWatch(const Tape& tape, const SignalSettings& settings, const TapeRenderer& renderer,
                PlayerControl& control);

// Once the last unit is queued, while the device plays what it holds (the
// ring and the device's own buffer, a few tenths of a second): the line
// goes on and the keys are read, until all but the last tenth of a second
// has been played or a stop is wanted. Returns at once when there is
// neither line nor keys.
void WatchPlayOut();

// After the play: the line is drawn a last time and ended with a newline,
// and the terminal's mode is given back. whole: the tape was played to its
// end; otherwise it shows where the play stopped.
void EndWatch(bool whole);
