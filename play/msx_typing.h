#pragma once
// What to type on the MSX to load a file of the tape, in the catalogue's
// words (the way it loads and its command: tape/msx_loading.h).
#include <string>

#include "tape/msx_loading.h"
#include "tape/tape.h"
#include "texts/texts.h"

// The catalogue's line on what to type, after indent: for the tape's first
// file, or for a later one, which the file before usually loads.
std::string TypingLine(Language language, const TapeFile& file, bool later, const char* indent);
