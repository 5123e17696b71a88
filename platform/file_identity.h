#pragma once
// Which file a path or an open stream is: two names of one file told from two
// files, and a partial output told from what it must not remove.
// platform/file_identity_posix.cpp and platform/file_identity_win32.cpp implement
// it; CMake picks one.
#include <cstdint>
#include <cstdio>
#include <optional>

// A file that keeps what is written to it (a regular file or a disk), by the
// volume it is on and its number there. A stream (a pipe, a terminal, a
// device of characters) has none: writing it changes nothing read from it.
struct StoredFile {
  uint64_t volume;
  uint64_t index;
  bool operator==(const StoredFile&) const = default;
};

// The stored file that path names, through any links; none when it names
// nothing, a folder or a stream.
std::optional<StoredFile> StoredFileAt(const char* path);

// The stored file open as stream; none for a stream.
std::optional<StoredFile> StoredFileOf(std::FILE* stream);

// Whether path names, itself and not through a link, the regular file open
// as stream.
bool PathIsOpenRegularFile(const char* path, std::FILE* stream);
