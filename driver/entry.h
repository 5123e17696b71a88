#pragma once

// The whole program: mode, banner, arguments, settings, then the recording.
// Returns the exit status, 0 on every path.
int RunProgram(int argumentCount, char** arguments);
