#pragma once
// The terminal around a play: the progress line on standard error and the
// keys on standard input, each only where that stream is a terminal (POSIX)
// or a console (Windows). terminal/terminal_posix.cpp and
// terminal/terminal_win32.cpp implement it; CMake picks one.
#include <cstddef>
#include <cstdint>

// Milliseconds of a clock that never goes back.
uint64_t MonotonicMilliseconds();

// Whether standard error is a terminal, so that a line redrawn in place can
// go there.
bool ErrorIsTerminal();

// The columns of that terminal now (it may be resized while the tape plays);
// 0 when it cannot tell.
int ErrorColumns();

// Writes the bytes to standard error as they stand.
void WriteError(const char* text, size_t length);

// Next: to the next file's start; Previous: to this file's start (or the one
// before, just after a start); Home: to the tape's start.
enum class PlayKey : uint8_t { Pause, Stop, Next, Previous, Home };

// Takes standard input's terminal into key mode (each key as it is typed, no
// echo) when it is a terminal and the program runs in its foreground; false,
// and nothing changed, otherwise. Its mode is given back by EndKeys, at exit
// and on a signal that ends or suspends the program.
bool StartKeys();

// Whether standard input is a terminal (a console), from which keys may be
// read.
bool InputIsTerminal();

// The keys typed since the last call, at most room of them; never waits.
size_t ReadKeys(PlayKey* keys, size_t room);

// Gives the terminal its mode back; harmless when StartKeys did nothing.
void EndKeys();
