#pragma once
#include <string>

#include "signal/tape.h"
#include "signal/tape_mode.h"

// The recording of the run, laid out whole before it plays.
extern Tape LaidTape;

// Plays the file at path (standard input for "-") as a recording of the given
// mode: reads it, lays it out, opens the device, plays, drains and releases
// everything. Returns 0 on every path.
int RunRecording(TapeMode mode, const std::string& path);
