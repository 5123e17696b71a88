#pragma once
// What to type on the MSX to load a file of the tape, by what the file is.
#include <string>

#include "tape/tape.h"
#include "texts/texts.h"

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

// The catalogue's line on what to type, after indent: for the tape's first
// file, or for a later one, which the file before usually loads.
std::string TypingLine(Language language, const TapeFile& file, bool later, const char* indent);
