/*
 * Keeps one memory file open for the object's life, refilled for each input, and aborts when the
 * system refuses a step.
 */
#include "fuzz/fuzz_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include "record/channel_reading.h"

FuzzFile::FuzzFile() : descriptor_(memfd_create("fuzz-input", 0)) {
  if (descriptor_ < 0) std::abort();
  path_ = "/proc/self/fd/" + std::to_string(descriptor_);
}

FuzzFile::~FuzzFile() { close(descriptor_); }

const std::string& FuzzFile::Hold(const uint8_t* data, size_t size) {
  // Truncating leaves the write offset where the last input ended; without the seek, the new bytes
  // would follow a gap of zeros.
  if (ftruncate(descriptor_, 0) != 0 || lseek(descriptor_, 0, SEEK_SET) != 0) std::abort();
  size_t written = 0;
  while (written < size) {
    const ssize_t step = write(descriptor_, data + written, size - written);
    if (step <= 0) std::abort();
    written += static_cast<size_t>(step);
  }
  return path_;
}

void DrainRecording(SoundFile& file) {
  const SoundFileFormat format = file.Format();
  if (format.channels == 0 || format.sampleRate == 0) std::abort();  // the readers refuse both
  ReadChannels(file, 0, format.channels);
}
