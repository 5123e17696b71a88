#pragma once
#include <string>

#include "driver/exit_status.h"
#include "synth/settings.h"
#include "tape/tape_mode.h"

// Plays the file at path (standard input for "-") as a recording of the given
// mode: reads it, lays it out, opens the device, plays, drains and releases
// everything. Done once the whole tape has played (or the WAV file is
// written), Stopped after q or Escape, BadCommandLine for a WAV sample rate
// too low for the baud rate, Failed on every other way out.
ExitStatus RunTape(TapeMode mode, const std::string& path, const SignalSettings& settings);
