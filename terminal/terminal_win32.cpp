// The terminal on Windows: the console, when the standard handles are one.
#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "terminal/terminal.h"

namespace {

// More than anyone types between two reads, a tenth of a second apart.
constexpr DWORD KeyReadEvents = 64;
constexpr WORD QKey = 'Q';     // the virtual key of Q is its capital letter
constexpr WORD ZeroKey = '0';  // and that of a digit the digit

DWORD SavedInputMode = 0;
bool AtExitSet = false;
// StartKeys changed the input mode and EndKeys has not given it back yet;
// the control handler reads it from a thread of its own.
volatile LONG KeysStarted = 0;

HANDLE InputHandle() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE ErrorHandle() { return GetStdHandle(STD_ERROR_HANDLE); }

// With the extended flags, so that quick edit is set back as it was.
void GiveModeBack() {
  if (InterlockedExchange(&KeysStarted, 0) != 0)
    SetConsoleMode(InputHandle(), SavedInputMode | ENABLE_EXTENDED_FLAGS);
}

// Ctrl-C, Ctrl-Break, a closed console: the mode goes back, and the
// system's own handler, next in line, then ends the program as before.
BOOL WINAPI GiveBackOnControl(DWORD) {
  GiveModeBack();
  return FALSE;
}

void EndKeysAtExit() { EndKeys(); }

}  // namespace

uint64_t MonotonicMilliseconds() { return GetTickCount64(); }

bool ErrorIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(ErrorHandle(), &mode) != 0;
}

bool InputIsTerminal() {
  DWORD mode = 0;
  return GetConsoleMode(InputHandle(), &mode) != 0;
}

int ErrorColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(ErrorHandle(), &info)) return 0;
  return info.srWindow.Right - info.srWindow.Left + 1;
}

void WriteError(const char* text, size_t length) {
  while (length > 0) {
    DWORD written = 0;
    if (!WriteFile(ErrorHandle(), text, static_cast<DWORD>(length), &written, nullptr) ||
        written == 0) {
      return;
    }
    text += written;
    length -= written;
  }
}

// Keys are read as the console's input events, which neither line input nor
// echo holds back; those go off all the same, as a terminal's would. Quick
// edit goes off too: a selection made with the mouse in it holds every
// write to the console, the progress line's among them, and with them the
// sound.
bool StartKeys() {
  if (!GetConsoleMode(InputHandle(), &SavedInputMode)) return false;
  const DWORD keyMode =
      (SavedInputMode | ENABLE_EXTENDED_FLAGS) &
      ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_QUICK_EDIT_MODE);
  if (!SetConsoleMode(InputHandle(), keyMode)) return false;
  InterlockedExchange(&KeysStarted, 1);
  SetConsoleCtrlHandler(GiveBackOnControl, TRUE);
  if (!AtExitSet) AtExitSet = std::atexit(EndKeysAtExit) == 0;
  return true;
}

size_t ReadKeys(PlayKey* keys, size_t room) {
  if (KeysStarted == 0) return 0;
  DWORD pending = 0;
  if (!GetNumberOfConsoleInputEvents(InputHandle(), &pending) || pending == 0) return 0;
  INPUT_RECORD events[KeyReadEvents];
  DWORD got = 0;
  if (!ReadConsoleInputA(InputHandle(), events, std::min(pending, KeyReadEvents), &got)) return 0;
  size_t found = 0;
  for (DWORD i = 0; i < got && found < room; ++i) {
    if (events[i].EventType != KEY_EVENT || !events[i].Event.KeyEvent.bKeyDown) continue;
    const WORD key = events[i].Event.KeyEvent.wVirtualKeyCode;
    if (key == VK_SPACE) keys[found++] = PlayKey::Pause;
    if (key == QKey || key == VK_ESCAPE) keys[found++] = PlayKey::Stop;
    if (key == VK_RIGHT) keys[found++] = PlayKey::Next;
    if (key == VK_LEFT) keys[found++] = PlayKey::Previous;
    if (key == VK_HOME || key == ZeroKey || key == VK_NUMPAD0) keys[found++] = PlayKey::Home;
  }
  return found;
}

// Keys typed after the last read were meant for the play, not for the
// command prompt that reads the console next: they are dropped.
void EndKeys() {
  if (KeysStarted == 0) return;
  FlushConsoleInputBuffer(InputHandle());
  GiveModeBack();
  SetConsoleCtrlHandler(GiveBackOnControl, FALSE);
}
