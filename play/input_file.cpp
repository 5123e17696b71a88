#include "play/input_file.h"

#include <algorithm>

#include "platform/os.h"

// Reads in steps of this; a regular file is read into room made for its size.
constexpr uint32_t ReadStep = 1u << 16;

InputRead ReadWholeInput(const std::string& path, std::vector<uint8_t>& bytes, int& error) {
  const bool standardInput = path == StandardInputPath;
  NativeFile file = 0;
  if (standardInput) {
    file = StandardInputFile();
  } else if (!OpenForReading(path.c_str(), file, error)) {
    return InputRead::OpenFailed;
  }
  bytes.clear();
  // The size of a pipe or device is 0 or meaningless: only a hint. One step
  // more, for the read that finds the end, or the room doubles for it.
  bytes.reserve(std::min<uint64_t>(QueryFileSize(file), LargestInput) + ReadStep);
  InputRead result = InputRead::Read;
  for (;;) {
    const size_t had = bytes.size();
    bytes.resize(had + ReadStep);
    const long got = ReadFileChunk(file, bytes.data() + had, ReadStep, error);
    bytes.resize(had + (got > 0 ? static_cast<size_t>(got) : 0));
    if (got < 0) result = InputRead::ReadFailed;
    if (got <= 0) break;
    if (bytes.size() > LargestInput) {
      result = InputRead::TooLarge;
      break;
    }
  }
  if (!standardInput) CloseFile(file);
  return result;
}
