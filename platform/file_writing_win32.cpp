// The file-writing calls on Windows, the ANSI ones as for the files read.
#include <windows.h>

#include <string>

#include "platform/file_writing.h"

namespace {

HANDLE AsHandle(NativeFile file) { return reinterpret_cast<HANDLE>(file); }

// One call writes at most this much.
constexpr size_t LargestWrite = 1u << 30;

constexpr DWORD NoFlags = 0;

bool OpenForWriting(const char* path, DWORD disposition, NativeFile& file, int& error) {
  const HANDLE handle =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    error = static_cast<int>(GetLastError());
    return false;
  }
  file = reinterpret_cast<NativeFile>(handle);
  return true;
}

}  // namespace

char PathSeparator() { return '\\'; }

bool PathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool MakeFolder(const char* path, int& error) {
  if (CreateDirectoryA(path, nullptr)) return true;
  error = static_cast<int>(GetLastError());
  if (error != ERROR_ALREADY_EXISTS) return false;
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return true;
  error = ERROR_DIRECTORY;
  return false;
}

bool CreateNewFile(const char* path, NativeFile& file, int& error, bool& existed) {
  existed = false;
  if (OpenForWriting(path, CREATE_NEW, file, error)) return true;
  existed = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
  return false;
}

// A link of any kind (a symbolic link, a junction) is a reparse point.
bool IsPlainFile(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  constexpr DWORD NotPlain =
      FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & NotPlain) == 0;
}

bool MoveOver(const char* from, const char* to, int& error) {
  if (MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  error = static_cast<int>(GetLastError());
  return false;
}

bool WriteAll(NativeFile file, const uint8_t* bytes, size_t count, int& error) {
  while (count > 0) {
    const DWORD chunk = static_cast<DWORD>(count < LargestWrite ? count : LargestWrite);
    DWORD wrote = 0;
    if (!WriteFile(AsHandle(file), bytes, chunk, &wrote, nullptr)) {
      error = static_cast<int>(GetLastError());
      return false;
    }
    bytes += wrote;
    count -= wrote;
  }
  return true;
}

bool CloseWritten(NativeFile file, int& error) {
  if (CloseHandle(AsHandle(file))) return true;
  error = static_cast<int>(GetLastError());
  return false;
}

bool RemoveFile(const char* path) { return DeleteFileA(path) != 0; }

// In the wide form, which holds the text in any language the system shows,
// then UTF-8; without the line end the system puts after it.
std::string SystemErrorText(int error) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error), NoFlags, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string utf8;
  if (length > 0) {
    const int size = WideCharToMultiByte(CP_UTF8, NoFlags, text, static_cast<int>(length), nullptr,
                                         0, nullptr, nullptr);
    utf8.resize(static_cast<size_t>(size));
    WideCharToMultiByte(CP_UTF8, NoFlags, text, static_cast<int>(length), utf8.data(), size,
                        nullptr, nullptr);
  }
  LocalFree(text);
  while (!utf8.empty() && (utf8.back() == '\r' || utf8.back() == '\n' || utf8.back() == ' '))
    utf8.pop_back();
  if (utf8.empty()) utf8 = std::to_string(error);  // a code the system has no text for
  return utf8;
}
