// The program's system calls on POSIX systems (Linux).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/os.h"

std::string OwnProgramPath(const char* startedAs) {
  // argv[0] rather than /proc/self/exe: a symbolic link's own name must count.
  return startedAs ? std::string(startedAs) : std::string();
}

// Per byte and in the C locale, so that the test does not change with the
// user's locale and never touches the bytes of a multi-byte character.
void LowerPathInPlace(std::string& path) {
  for (char& c : path)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

bool IsPathSeparator(char c) { return c == '/'; }

size_t FileNameStart(const std::string& path) {
  size_t start = path.size();
  while (start > 0 && !IsPathSeparator(path[start - 1])) --start;
  return start;
}

bool OpenForReading(const char* path, NativeFile& file, int& error) {
  const int descriptor = open(path, O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    error = errno;
    return false;
  }
  // open() accepts a directory for reading; the program must not.
  struct stat status;
  const int statError = fstat(descriptor, &status) != 0 ? errno : 0;
  if (statError != 0 || S_ISDIR(status.st_mode)) {
    error = statError != 0 ? statError : EISDIR;
    close(descriptor);
    return false;
  }
  file = descriptor;
  return true;
}

NativeFile StandardInputFile() { return STDIN_FILENO; }

// poll's wait without a time limit: a blocking read has none either.
constexpr int NoTimeLimit = -1;

// Waits until a descriptor has bytes to read or has reached its end; 0, or
// poll's error.
static int AwaitReadable(int descriptor) {
  pollfd wanted{descriptor, POLLIN, 0};
  while (poll(&wanted, 1, NoTimeLimit) < 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Standard input may be in non-blocking mode, set by another holder of the
// same open pipe or terminal: EAGAIN then means "not yet", not the end.
long ReadFileChunk(NativeFile file, uint8_t* into, uint32_t count, int& error) {
  const int descriptor = static_cast<int>(file);
  for (;;) {
    const ssize_t got = read(descriptor, into, count);
    if (got >= 0) return static_cast<long>(got);
    error = errno;
    if (error == EINTR) continue;
    if (error != EAGAIN && error != EWOULDBLOCK) return -1;
    error = AwaitReadable(descriptor);
    if (error != 0) return -1;
  }
}

uint64_t QueryFileSize(NativeFile file) {
  struct stat status;
  if (fstat(static_cast<int>(file), &status) != 0) return 0;
  return static_cast<uint64_t>(status.st_size);
}

void CloseFile(NativeFile file) { close(static_cast<int>(file)); }

// A text's CR LF goes out as it stands already.
void PrepareConsole() {}

bool ConsoleIsOwn() { return false; }

void WaitForKey() {}

void KeepOnAtClosedPipes() { signal(SIGPIPE, SIG_IGN); }

int EndProcess(int status) { return status; }
