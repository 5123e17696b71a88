// The program's system calls on Windows: the real ones, one each.
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <process.h>

#include "platform/os.h"

// A first buffer that holds any path Windows can give, long paths included,
// so that the loop below grows it only on a system that exceeds even that.
constexpr DWORD FirstPathBufferLength = 32768;

// Windows' own path serves, not the name typed at the prompt.
std::string OwnProgramPath(const char*) {
  std::string path(FirstPathBufferLength, '\0');
  for (;;) {
    const DWORD length = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return std::string();
    // A full buffer means the path was cut (and, before Vista, not ended).
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

void LowerPathInPlace(std::string& path) {
  CharLowerBuffA(path.data(), static_cast<DWORD>(lstrlenA(path.c_str())));
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// A path such as "C:name" names a file on drive C with no separator.
static bool HasDrivePrefix(const std::string& path) {
  const char drive = path.size() >= 2 ? path[0] : '\0';
  const bool isLetter = (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
  return isLetter && path[1] == ':';
}

// Byte by byte, like strrchr: a double-byte character is not treated apart.
size_t FileNameStart(const std::string& path) {
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathSeparator(path[i - 1])) return i;
  }
  constexpr size_t DrivePrefixLength = 2;  // a letter and the colon
  return HasDrivePrefix(path) ? DrivePrefixLength : 0;
}

static HANDLE AsHandle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

bool OpenForReading(const char* path, NativeFile& file, int& error) {
  const HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = static_cast<int>(GetLastError());
    return false;
  }
  file = reinterpret_cast<NativeFile>(handle);
  return true;
}

NativeFile StandardInputFile() {
  return reinterpret_cast<NativeFile>(GetStdHandle(STD_INPUT_HANDLE));
}

long ReadFileChunk(NativeFile file, uint8_t* into, uint32_t count, int& error) {
  DWORD got = 0;
  if (!ReadFile(AsHandle(file), into, count, &got, nullptr)) {
    error = static_cast<int>(GetLastError());
    // A pipe whose writer has closed ends this way, not with a read of 0.
    return error == ERROR_BROKEN_PIPE ? 0 : -1;
  }
  return static_cast<long>(got);
}

uint64_t QueryFileSize(NativeFile file) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(AsHandle(file), &size)) return 0;
  return static_cast<uint64_t>(size.QuadPart);
}

void CloseFile(NativeFile file) { CloseHandle(AsHandle(file)); }

// The status of a run ended by Ctrl-C, as a shell on Linux reports one
// ended by SIGINT: the same on both systems, for scripts.
constexpr UINT InterruptedStatus = 130;

// Wine runs a program started from a Unix terminal as the only process of a
// console made over that terminal, which stays when the program ends and
// hands it no key events: there no console is the program's own.
static bool UnderWine() {
  const HMODULE system = GetModuleHandleA("ntdll.dll");
  return system != nullptr && GetProcAddress(system, "wine_get_version") != nullptr;
}

#if defined(__x86_64__)
// Linux's exit_group on x86-64: every thread of the process ends in the
// kernel at once.
constexpr long LinuxExitGroupCall = 231;

[[noreturn]] static void EndLinuxProcess(UINT status) {
  asm volatile("syscall"
               :
               : "a"(LinuxExitGroupCall), "D"(static_cast<long>(status))
               : "rcx", "r11", "memory");
  __builtin_unreachable();
}
#endif

// Ends a process interrupted in the middle of its work at once, unloading
// nothing. Wine's own TerminateProcess ends the other threads one by one,
// each by a signal from its server; one that the signal meets as it enters
// a system call faults in wine's handler, and the whole process dies of it
// (status 139: 1 Ctrl-C in 15 during a play, whose sound driver's threads
// make calls all the time). Under wine the process is a Linux one, and the
// kernel's exit ends them all together. Its cost: wine's server never hears
// the status, so a Windows parent under wine reads 0; the shell reads 130.
// An ordinary end (EndProcess) comes with the device closed, its driver's
// threads idle, and keeps the system's way.
static void EndInterrupted(UINT status) {
#if defined(__x86_64__)
  if (UnderWine()) EndLinuxProcess(status);
#endif
  TerminateProcess(GetCurrentProcess(), status);
}

// A Ctrl-C or Ctrl-Break ends the process at once (see EndProcess: the
// system's own handler would end it through the exit). Handlers made later,
// the terminal's, run before it; other events go on to the system's.
BOOL WINAPI EndOnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  std::fflush(nullptr);
  EndInterrupted(InterruptedStatus);
  return TRUE;
}

// The texts carry their own CR LF; text mode would make it CR CR LF.
void PrepareConsole() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  SetConsoleCtrlHandler(EndOnControl, TRUE);
}

bool ConsoleIsOwn() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) return false;  // no key could come
  constexpr DWORD Room = 2;  // enough to tell one process from more
  DWORD processes[Room];
  return GetConsoleProcessList(processes, Room) == 1 && !UnderWine();
}

void WaitForKey() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  FlushConsoleInputBuffer(input);
  INPUT_RECORD record;
  DWORD read = 0;
  while (ReadConsoleInputW(input, &record, 1, &read)) {
    if (read == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
  }
}

// A write into a closed pipe fails here with ERROR_NO_DATA; there is no signal.
void KeepOnAtClosedPipes() {}

// The system's exit unloads every library, the sound drivers among them,
// while their own threads may still run: winmm's, and under wine the pulse
// driver's, which stays inside the driver for the life of the process and
// is killed at the exit wherever it stands, just before the driver's unload
// disconnects it from the sound server from the exiting thread. A Ctrl-C
// that ended a play that way under wine died of a segmentation fault in 2
// of 30 runs (output/win32/winmm_within.cpp). A winmm call that never
// returned (output/win32/winmm_within.h) is still inside the driver too.
// Ended at once, the process unloads nothing.
int EndProcess(int status) {
  _cexit();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  return status;
}
