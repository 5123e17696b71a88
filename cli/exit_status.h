#pragma once
// What the program's exit status tells a script that runs it (docs/manual.md,
// "Exit status"); the same on every system. Ctrl-C ends the program by its signal
// instead, which the shell reports as 130.
enum class ExitStatus : int {
  Done = 0,    // the whole tape played, the WAV file written; --help, --version; devices listed
  Failed = 1,  // the run could not be finished: the input, the device, a gap, the WAV file
  BadCommandLine = 2,  // no FILE, an unknown option, a refused rate, volume or option value
  Stopped = 3,         // q or Escape stopped the play
};
