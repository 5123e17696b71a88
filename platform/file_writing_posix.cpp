// The file-writing calls on POSIX systems (Linux).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_writing.h"

namespace {

// As the user's umask allows: the files and folders a shell command makes.
constexpr mode_t NewFileMode = 0666;
constexpr mode_t NewFolderMode = 0777;

}  // namespace

char PathSeparator() { return '/'; }

bool PathExists(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0;
}

bool MakeFolder(const char* path, int& error) {
  if (mkdir(path, NewFolderMode) == 0) return true;
  // Kept at once, since the stat below may overwrite errno.
  error = errno;
  struct stat status;
  if (error != EEXIST) return false;
  // stat follows links, so a link to a folder passes as the folder; anything else there turns
  // EEXIST into ENOTDIR.
  if (stat(path, &status) == 0 && S_ISDIR(status.st_mode)) return true;
  error = ENOTDIR;
  return false;
}

bool CreateNewFile(const char* path, NativeFile& file, int& error, bool& existed) {
  // With O_EXCL a link at the path fails with EEXIST too, even one to nothing.
  const int descriptor = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode);
  existed = false;
  if (descriptor < 0) {
    error = errno;
    existed = error == EEXIST;
    return false;
  }
  file = descriptor;
  return true;
}

bool IsPlainFile(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool MoveOver(const char* from, const char* to, int& error) {
  // rename works only within one file system; across two it fails with EXDEV, and nothing is
  // copied instead.
  if (rename(from, to) == 0) return true;
  error = errno;
  return false;
}

bool WriteAll(NativeFile file, const uint8_t* bytes, size_t count, int& error) {
  while (count > 0) {
    // write may take fewer bytes than asked: of 10 with 4 taken, the next round writes the 6 left.
    const ssize_t wrote = write(static_cast<int>(file), bytes, count);
    if (wrote < 0) {
      // Interrupted before any byte was taken, so the same bytes are tried again.
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    bytes += wrote;
    count -= static_cast<size_t>(wrote);
  }
  return true;
}

bool CloseWritten(NativeFile file, int& error) {
  // Not repeated on failure: Linux has released the descriptor by then, and its number may already
  // be another file's.
  if (close(static_cast<int>(file)) == 0) return true;
  error = errno;
  return false;
}

bool RemoveFile(const char* path) { return unlink(path) == 0; }

std::string SystemErrorText(int error) { return std::strerror(error); }
