#pragma once

// The whole program: mode, banner, arguments, settings, then the recording.
// Returns the exit status (cli/exit_status.h).
int RunProgram(int argumentCount, char** arguments);
