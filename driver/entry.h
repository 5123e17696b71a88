#pragma once

// The whole program: mode, banner, arguments, settings, then the recording.
// Returns the exit status (driver/exit_status.h).
int RunProgram(int argumentCount, char** arguments);
