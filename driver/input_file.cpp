#include "driver/input_file.h"

bool OpenInputFile(const char* path, InputFile& file, int& error) {
  file = InputFile{};
  if (!OpenForReading(path, file.handle, error)) return false;
  file.knownSize = QueryFileSize(file.handle);
  return true;
}

// Refills the buffer; the size is asked again with it, so that a file that
// shrinks or grows while it plays is seen at the next refill.
static void Refill(InputFile& file) {
  const long got = ReadFileChunk(file.handle, file.buffer, sizeof file.buffer);
  file.position = 0;
  file.filled = got > 0 ? static_cast<uint32_t>(got) : 0;
  file.ended = got <= 0;
  file.knownSize = QueryFileSize(file.handle);
}

const uint8_t* InputHead(InputFile& file, size_t& length) {
  while (!file.ended && file.filled < sizeof file.buffer) {
    const long got = ReadFileChunk(file.handle, file.buffer + file.filled,
                                   static_cast<uint32_t>(sizeof file.buffer - file.filled));
    if (got <= 0) break;
    file.filled += static_cast<uint32_t>(got);
  }
  file.knownSize = QueryFileSize(file.handle);
  length = file.filled;
  return file.buffer;
}

int ReadInputByte(InputFile& file) {
  if (file.position == file.filled && !file.ended) Refill(file);
  if (file.position == file.filled) return -1;
  return file.buffer[file.position++];
}

uint64_t InputFileSize(InputFile& file) { return file.knownSize; }

void CloseInputFile(InputFile& file) { CloseFile(file.handle); }
