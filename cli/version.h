#pragma once

// The program's version, as CMake's project() gives it.
extern const char ProgramVersion[];
