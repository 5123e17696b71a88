// The terminal on POSIX systems: isatty, the window size and termios.
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "terminal/key_bytes.h"
#include "terminal/terminal.h"

namespace {

constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr uint64_t NanosecondsPerMillisecond = 1000000;
// More than anyone types between two reads, a tenth of a second apart.
constexpr size_t KeyReadBytes = 64;
// A terminal sends a key's escape sequence in one write, but a slow link may
// deliver its rest in a later read: it is waited for this long in all, as
// terminals wait, before an Escape counts alone. The ring holds seconds of
// sound, so the player's hook may wait as long.
constexpr uint64_t SequenceRestMs = 50;

// Signals that end the program by default, and Ctrl-Z's, which suspends
// it: the mode is given back first.
constexpr int CaughtSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};
constexpr size_t SignalCount = sizeof CaughtSignals / sizeof CaughtSignals[0];

termios SavedMode;                           // the terminal's mode before key mode
struct sigaction SavedActions[SignalCount];  // as the program found them
bool AtExitSet = false;
// StartKeys took the terminal and EndKeys has not given it back yet.
volatile sig_atomic_t KeysStarted = 0;
// The terminal is in key mode now; not while the program is suspended.
volatile sig_atomic_t InKeyMode = 0;

bool InForeground() { return tcgetpgrp(STDIN_FILENO) == getpgrp(); }

// Safe in a signal handler: tcsetattr is async-signal-safe.
void GiveModeBack(int when) {
  if (!InKeyMode) return;
  tcsetattr(STDIN_FILENO, when, &SavedMode);
  InKeyMode = 0;
}

// The mode is given back and the signal raised again; it then acts as it
// would have (SA_RESETHAND put its default action back) once this returns:
// it ends the program, or for Ctrl-Z suspends it, and ReadKeys takes the
// terminal again once the program is back in the foreground.
void GiveBackOnSignal(int number) {
  const int savedError = errno;
  GiveModeBack(TCSANOW);
  raise(number);
  errno = savedError;
}

// A signal the program was started with ignored (nohup, a background job of
// a shell without job control) stays ignored.
void Catch(int number) {
  struct sigaction current {};
  sigaction(number, nullptr, &current);
  if (current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = GiveBackOnSignal;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(number, &action, nullptr);
}

// Each key as it is typed, without echo, and a read that never waits. Ctrl-C
// keeps its signal. Ctrl-S no longer holds the output: it would hold the
// progress line's writes, and with them the sound.
bool EnterKeyMode() {
  termios mode;
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return false;
  SavedMode = mode;
  mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  mode.c_iflag &= ~static_cast<tcflag_t>(IXON);
  mode.c_cc[VMIN] = 0;
  mode.c_cc[VTIME] = 0;
  // Marked first: a signal between the two then gives back a mode not yet
  // changed, which is harmless; the other order could leave key mode behind.
  InKeyMode = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &mode) != 0) {
    InKeyMode = 0;
    return false;
  }
  Catch(SIGTSTP);
  return true;
}

void EndKeysAtExit() { EndKeys(); }

// Appends what the terminal holds now to bytes[got..room); the new count.
size_t ReadMore(uint8_t* bytes, size_t got, size_t room) {
  const ssize_t more = read(STDIN_FILENO, bytes + got, room - got);
  return more > 0 ? got + static_cast<size_t>(more) : got;
}

// Whether more bytes came before the monotonic time until. A signal ends
// the wait too: after Ctrl-Z the terminal may no longer be in key mode, and
// a read would wait for a whole line.
bool MoreCame(uint64_t until) {
  const uint64_t now = MonotonicMilliseconds();
  if (now >= until) return false;
  pollfd wanted{STDIN_FILENO, POLLIN, 0};
  return poll(&wanted, 1, static_cast<int>(until - now)) == 1;
}

}  // namespace

uint64_t MonotonicMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * MillisecondsPerSecond +
         static_cast<uint64_t>(now.tv_nsec) / NanosecondsPerMillisecond;
}

bool ErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool InputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

int ErrorColumns() {
  winsize size{};
  if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

void WriteError(const char* text, size_t length) {
  while (length > 0) {
    const ssize_t written = write(STDERR_FILENO, text, length);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text += written;
    length -= static_cast<size_t>(written);
  }
}

// A program in the background must leave the terminal alone: changing its
// mode or reading it would stop the program (SIGTTOU, SIGTTIN).
bool StartKeys() {
  if (isatty(STDIN_FILENO) != 1 || !InForeground()) return false;
  for (size_t i = 0; i < SignalCount; ++i) sigaction(CaughtSignals[i], nullptr, &SavedActions[i]);
  if (!EnterKeyMode()) return false;
  KeysStarted = 1;
  for (int number : CaughtSignals) Catch(number);
  if (!AtExitSet) AtExitSet = std::atexit(EndKeysAtExit) == 0;
  return true;
}

size_t ReadKeys(PlayKey* keys, size_t room) {
  if (!KeysStarted || !InForeground()) return 0;
  if (!InKeyMode && !EnterKeyMode()) return 0;
  uint8_t bytes[KeyReadBytes];
  size_t got = ReadMore(bytes, 0, sizeof bytes);
  const uint64_t until = MonotonicMilliseconds() + SequenceRestMs;
  while (got < sizeof bytes && EndsInsideSequence(bytes, got) && MoreCame(until)) {
    const size_t had = got;
    got = ReadMore(bytes, got, sizeof bytes);
    if (got == had) break;  // readable with nothing to read: it hung up
  }
  return DecodeKeyBytes(bytes, got, keys, room);
}

// Keys typed after the last read were meant for the play, not for the
// shell that reads the terminal next: they are dropped with the mode.
void EndKeys() {
  if (!KeysStarted) return;
  KeysStarted = 0;
  GiveModeBack(TCSAFLUSH);
  for (size_t i = 0; i < SignalCount; ++i) sigaction(CaughtSignals[i], &SavedActions[i], nullptr);
}
