// File identities on Windows: the volume's serial number and the file's
// index on it, as GetFileInformationByHandle gives them.
#include <windows.h>

#include <io.h>

#include "platform/file_identity.h"

namespace {

// Opened for its attributes alone, beside any other program's use of it; a
// folder opens only with backup semantics.
constexpr DWORD AttributesOnly = 0;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr int IndexHighShift = 32;

struct HandleInfo {
  bool known;
  DWORD type;
  BY_HANDLE_FILE_INFORMATION info;
};

HandleInfo InfoOf(HANDLE handle) {
  HandleInfo found{};
  if (handle == INVALID_HANDLE_VALUE) return found;
  found.type = GetFileType(handle);
  found.known = GetFileInformationByHandle(handle, &found.info) != 0;
  return found;
}

// flags: FILE_FLAG_OPEN_REPARSE_POINT to see a link itself.
HandleInfo InfoAt(const char* path, DWORD flags) {
  const HANDLE handle = CreateFileA(path, AttributesOnly, ShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  const HandleInfo found = InfoOf(handle);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  return found;
}

HANDLE HandleOf(std::FILE* stream) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
}

bool IsStoredFile(const HandleInfo& found) {
  return found.known && found.type == FILE_TYPE_DISK &&
         (found.info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<StoredFile> Stored(const HandleInfo& found) {
  if (!IsStoredFile(found)) return {};
  return StoredFile{found.info.dwVolumeSerialNumber,
                    static_cast<uint64_t>(found.info.nFileIndexHigh) << IndexHighShift |
                        found.info.nFileIndexLow};
}

}  // namespace

std::optional<StoredFile> StoredFileAt(const char* path) { return Stored(InfoAt(path, 0)); }

std::optional<StoredFile> StoredFileOf(std::FILE* stream) {
  return Stored(InfoOf(HandleOf(stream)));
}

bool PathIsOpenRegularFile(const char* path, std::FILE* stream) {
  const HandleInfo named = InfoAt(path, FILE_FLAG_OPEN_REPARSE_POINT);
  const std::optional<StoredFile> open = Stored(InfoOf(HandleOf(stream)));
  return IsStoredFile(named) && (named.info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
         open && Stored(named) == open;
}
