// The driver's system calls on POSIX systems (Linux).
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "driver/os.h"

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

// The catalogue's encoding: code page 932. glibc's "SHIFT_JIS" would turn the
// ASCII backslash and tilde into the yen sign and the overline.
static constexpr char CatalogueCodeset[] = "CP932";
// The codeset of the C and POSIX locales; it has no Japanese, so the texts go
// out as UTF-8, which today's terminals show.
static constexpr char PlainLocaleCodeset[] = "ANSI_X3.4-1968";
static constexpr char FallbackCodeset[] = "UTF-8";
// Asks iconv to put a replacement for what the target cannot show.
static constexpr char Transliterate[] = "//TRANSLIT";
// Stands in the output for a byte that cannot be converted.
static constexpr char Unconvertible = '?';
// First output room per input byte: a Shift-JIS pair (or a single-byte kana)
// needs at most three bytes of UTF-8; other codesets grow the room as needed.
static constexpr size_t RoomPerByte = 3;

static const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);
static iconv_t Converter = NoConverter;
static bool ConsoleReady = false;

// Opens the converter once, to the codeset of the user's locale.
static void ReadyConverter() {
  if (ConsoleReady) return;
  ConsoleReady = true;
  std::setlocale(LC_CTYPE, "");
  std::string target = nl_langinfo(CODESET);
  if (target == PlainLocaleCodeset) target = FallbackCodeset;
  Converter = iconv_open((target + Transliterate).c_str(), CatalogueCodeset);
  if (Converter == NoConverter)
    Converter = iconv_open(FallbackCodeset, CatalogueCodeset);
}

void PrepareConsole() { ReadyConverter(); }

void KeepOnAtClosedPipes() { signal(SIGPIPE, SIG_IGN); }

// Converts the whole text into output's room; false when the room was short.
static bool ConvertInto(std::string input, std::string& output) {
  char* in = input.data();
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  iconv(Converter, nullptr, nullptr, nullptr, nullptr);
  while (iconv(Converter, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) {
    if (errno == E2BIG || outLeft == 0) return false;
    // A byte that is not Shift-JIS: mark it and go on with the next.
    *out++ = Unconvertible;
    --outLeft;
    ++in;
    --inLeft;
  }
  if (iconv(Converter, nullptr, nullptr, &out, &outLeft) == static_cast<size_t>(-1))
    return false;
  output.resize(output.size() - outLeft);
  return true;
}

int EndProcess(int status) { return status; }

std::string ConsoleText(const char* shiftJisText) {
  ReadyConverter();
  if (Converter == NoConverter) return shiftJisText;
  const size_t step = std::strlen(shiftJisText) * RoomPerByte;
  std::string output(step, '\0');
  while (!ConvertInto(shiftJisText, output)) output.assign(output.size() + step, '\0');
  return output;
}
