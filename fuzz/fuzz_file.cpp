#include "fuzz/fuzz_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <vector>

#include "decode/tape_reader.h"

namespace {

// Samples held at a time: a piece of a wide recording stays small.
constexpr size_t SamplesPerRead = 1 << 16;

}  // namespace

FuzzFile::FuzzFile() : descriptor_(memfd_create("fuzz-input", 0)) {
  if (descriptor_ < 0) std::abort();
  path_ = "/proc/self/fd/" + std::to_string(descriptor_);
}

FuzzFile::~FuzzFile() { close(descriptor_); }

const std::string& FuzzFile::Hold(const uint8_t* data, size_t size) {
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
  const size_t frames = std::max<size_t>(SamplesPerRead / format.channels, 1);
  std::vector<float> samples(frames * format.channels);
  std::vector<float> first(frames);
  TapeReader reader(format.sampleRate);
  while (const size_t count = file.Read(samples.data(), frames)) {
    if (count > frames) std::abort();
    for (size_t frame = 0; frame < count; ++frame) first[frame] = samples[frame * format.channels];
    reader.Feed(std::span<const float>(first.data(), count));
  }
  reader.Finish();
  reader.TakeBlocks();
}
