#pragma once
#include <string>

#include "tape/tape_mode.h"

// The display name of a mode: "SAVE", "BSAVE", "CSAVE".
const char* ModeName(TapeMode mode);

// The name the program of a mode is installed under: "qelsave",
// "qelbsave", "qelcsave".
const char* CommandName(TapeMode mode);

// The mode that a program path selects: "bsave" in its lowered file name
// gives BSave, "csave" gives CSave (and wins over "bsave"), anything else Save.
TapeMode ModeOfProgramPath(std::string path);

// The mode of the running program, from its own file name.
TapeMode DetectMode(const char* startedAs);
