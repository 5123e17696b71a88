#pragma once
// How the MSX loads a file of the tape, by what the file is, and the command
// typed for it in MSX BASIC.
#include <string>

#include "tape/tape.h"

enum class Loading {
  Basic,            // CLOAD, then RUN
  Binary,           // BLOAD"CAS:",R
  BinaryThenStart,  // BLOAD"CAS:", then USR at its start: ,R would jump outside what it loaded
  Ascii,            // RUN"CAS:" (or LOAD"CAS:")
  Own,              // no MSX header: only the tape's own loader reads it
};

Loading LoadingOf(const TapeFile& file);

// The command in MSX BASIC, for the progress line (ASCII); empty for Own.
std::string TypedCommand(const TapeFile& file);
