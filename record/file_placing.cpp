#include "record/file_placing.h"

#include "platform/file_writing.h"

namespace {

// The new file is made beside the one it replaces, under the name with this
// and a number after it: the first such name that is free.
constexpr char NewFileEnding[] = ".new";
constexpr unsigned NewFileTries = 100;

Placing Failed(int error) { return {Placing::Outcome::Failed, false, error}; }

// Writes and closes a file just created; on a failure removes it again.
bool Filled(const std::string& path, NativeFile file, const std::vector<uint8_t>& bytes,
            int& error) {
  const bool wrote = WriteAll(file, bytes.data(), bytes.size(), error);
  int closeError = 0;
  const bool closed = CloseWritten(file, closeError);
  if (wrote && !closed) error = closeError;
  if (wrote && closed) return true;
  RemoveFile(path.c_str());
  return false;
}

Placing Replaced(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (!IsPlainFile(path.c_str())) return {Placing::Outcome::NotPlain, false, 0};
  int error = 0;
  for (unsigned tried = 0; tried < NewFileTries; ++tried) {
    const std::string fresh = path + NewFileEnding + std::to_string(tried);
    NativeFile file{};
    bool existed = false;
    if (!CreateNewFile(fresh.c_str(), file, error, existed)) {
      if (existed) continue;
      return Failed(error);
    }
    if (!Filled(fresh, file, bytes, error)) return Failed(error);
    // A link put there meanwhile is replaced itself, not followed.
    if (!MoveOver(fresh.c_str(), path.c_str(), error)) {
      RemoveFile(fresh.c_str());
      return Failed(error);
    }
    return {};
  }
  return Failed(error);
}

}  // namespace

Placing PlaceFile(const std::string& path, const std::vector<uint8_t>& bytes, bool replace) {
  NativeFile file{};
  int error = 0;
  bool existed = false;
  if (CreateNewFile(path.c_str(), file, error, existed)) {
    if (!Filled(path, file, bytes, error)) return Failed(error);
    return {Placing::Outcome::Written, true, 0};
  }
  if (!existed) return Failed(error);
  if (!replace) return {Placing::Outcome::Exists, false, 0};
  return Replaced(path, bytes);
}
