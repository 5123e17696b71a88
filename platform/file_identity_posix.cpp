// File identities on POSIX systems: the device and inode numbers.
#include <sys/stat.h>

#include "platform/file_identity.h"

namespace {

// Block devices count beside regular files; a failed stat, a folder, a pipe or a terminal gives
// none.
std::optional<StoredFile> Stored(int statResult, const struct stat& status) {
  if (statResult != 0 || !(S_ISREG(status.st_mode) || S_ISBLK(status.st_mode))) return {};
  return StoredFile{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino)};
}

}  // namespace

std::optional<StoredFile> StoredFileAt(const char* path) {
  struct stat status {};
  // stat follows links, so a link and its target give the same identity.
  const int result = stat(path, &status);
  return Stored(result, status);
}

std::optional<StoredFile> StoredFileOf(std::FILE* stream) {
  struct stat status {};
  const int result = fstat(fileno(stream), &status);
  return Stored(result, status);
}

bool PathIsOpenRegularFile(const char* path, std::FILE* stream) {
  struct stat named {};
  struct stat open {};
  // lstat sees a link as a link, which then fails S_ISREG. Inode numbers repeat across devices, so
  // both must match.
  return lstat(path, &named) == 0 && fstat(fileno(stream), &open) == 0 && S_ISREG(named.st_mode) &&
         S_ISREG(open.st_mode) && named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}
