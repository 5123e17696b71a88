#pragma once
#include <string>

#include "signal/tape_mode.h"

// Plays the file at path as a recording of the given mode: opens the file and
// the device, plays, drains and releases everything. Returns 0 on every path.
int RunRecording(TapeMode mode, const std::string& path);
