#pragma once
#include <string>

#include "driver/exit_status.h"
#include "synth/player_control.h"
#include "synth/signal_settings.h"
#include "tape/tape.h"
#include "tape/tape_mode.h"

// The recording of the run, laid out whole before it plays.
extern Tape LaidTape;

// Plays the file at path (standard input for "-") as a recording of the given
// mode: reads it, lays it out, opens the device, plays, drains and releases
// everything. Done once the whole tape has played (or the WAV file is
// written), Stopped after q or Escape, BadCommandLine for a WAV sample rate
// too low for the baud rate, Failed on every other way out. The control is
// the play's: the keys' pause and stop reach the renderer through it.
ExitStatus RunTape(TapeMode mode, const std::string& path, const SignalSettings& settings,
                   PlayerControl& control);
