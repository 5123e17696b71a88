#pragma once
// The system calls that write files of the program's own into a folder:
// platform/file_writing_posix.cpp and platform/file_writing_win32.cpp implement
// them; CMake picks one. Paths are the program's byte text, as given to
// platform/os.h's calls.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/os.h"

// What joins a folder and a file name in the paths the program makes.
char PathSeparator();

// Whether anything is at the path: a file, a folder or a link (even one to
// nothing, which a new file could not take the place of either).
bool PathExists(const char* path);

// Makes the folder; true as well when it is there already.
bool MakeFolder(const char* path, int& error);

// Creates a file that must not be there yet, at once (POSIX O_EXCL, Windows
// CREATE_NEW), so that a file made after a check is not overwritten either.
// On failure sets error to the system's code and existed to whether the
// failure was that something is there.
bool CreateNewFile(const char* path, NativeFile& file, int& error, bool& existed);

// Whether the path names a plain file itself, not a link to one nor a
// folder or a device.
bool IsPlainFile(const char* path);

// Renames the file from over the one at to (a link there is replaced, not
// followed), at once where the system can.
bool MoveOver(const char* from, const char* to, int& error);

// Writes all of the bytes; false with the system's code when it cannot.
bool WriteAll(NativeFile file, const uint8_t* bytes, size_t count, int& error);

// Closes a written file; a write the system held back may fail only here.
bool CloseWritten(NativeFile file, int& error);

bool RemoveFile(const char* path);

// The system's own text for its code, in UTF-8 as the catalogue's texts are.
std::string SystemErrorText(int error);
