#pragma once
// The program's few operating-system calls. platform/os_posix.cpp and
// platform/os_win32.cpp implement them; CMake picks one.
#include <cstdint>
#include <string>

// The path of the program's own file, as the system reports it (Windows: the
// module's full path; POSIX: the path it was started under, so that a link's
// own name counts). Empty when it cannot be told.
std::string OwnProgramPath(const char* startedAs);

// Lowers a path in place by the platform's rules for its byte text.
void LowerPathInPlace(std::string& path);

// The characters after which a file name begins in a path.
bool IsPathSeparator(char c);

// Where the file name of a path begins: after its last separator (and on
// Windows after a drive prefix such as "C:" when there is none).
size_t FileNameStart(const std::string& path);

using NativeFile = intptr_t;

// Opens an existing file for reading only, shared for reading. On failure
// returns false and sets error to the system's code (2: no such file).
bool OpenForReading(const char* path, NativeFile& file, int& error);

// Standard input, for reading like a file.
NativeFile StandardInputFile();

// Reads up to count bytes: the number read, 0 at the end, negative on failure
// with error set to the system's code. A file in non-blocking mode that has
// nothing yet is waited for: only its end is an end.
long ReadFileChunk(NativeFile file, uint8_t* into, uint32_t count, int& error);

// The file's current size in bytes.
uint64_t QueryFileSize(NativeFile file);

void CloseFile(NativeFile file);

// Readies standard output and error for the catalogue's texts (Windows:
// binary mode, so that a CR LF is written as it stands); their encoding is
// texts/console_encoding.h's.
void PrepareConsole();

// Makes a write into a pipe or FIFO that no one reads any more fail with an
// error, as on Windows, rather than end the program by a signal (POSIX).
void KeepOnAtClosedPipes();

// Whether the console is the program's own: opened by its start, as for a
// file dropped on the program in Explorer, and closed when it ends, with
// every message in it (Windows: the console's only process, with standard
// input on it). POSIX: false, as a terminal outlives the program.
bool ConsoleIsOwn();

// Waits for a key pressed on the console, keys typed before it not counted
// (Windows). POSIX: returns at once; no console there is the program's own.
void WaitForKey();

// The end of the run, with the status main has for it. POSIX: returns it, for
// main to return. Windows: does the exit's own work (the exit handlers, the
// static objects, the buffered output) and ends the process with it at once,
// without unloading its libraries (see platform/os_win32.cpp).
int EndProcess(int status);
