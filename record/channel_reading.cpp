#include "record/channel_reading.h"

#include <algorithm>
#include <span>

#include "decode/tape_reader.h"
#include "decode/turbo_reader.h"
#include "decode/turbo_files.h"

namespace {

// Samples read at a time, of every channel together: small enough to keep
// a long recording out of memory, and a header's count of channels with
// it, large enough that a call costs nothing.
constexpr size_t SamplesPerRead = 32768;

}  // namespace

std::vector<RecordingBlocks> ReadChannels(SoundFile& file, size_t first, size_t last) {
  const SoundFileFormat format = file.Format();
  std::vector<TapeReader> readers;
  std::vector<TurboReader> turboReaders;
  for (size_t channel = first; channel < last; ++channel) {
    readers.emplace_back(format.sampleRate);
    turboReaders.emplace_back(format.sampleRate);
  }
  const size_t framesPerRead = std::max<size_t>(1, SamplesPerRead / format.channels);
  std::vector<float> frames(framesPerRead * format.channels);
  std::vector<float> channelSamples(framesPerRead);
  while (const size_t count = file.Read(frames.data(), framesPerRead)) {
    for (size_t reader = 0; reader < readers.size(); ++reader) {
      const size_t channel = first + reader;
      for (size_t frame = 0; frame < count; ++frame) {
        channelSamples[frame] = frames[frame * format.channels + channel];
      }
      const std::span<const float> samples(channelSamples.data(), count);
      readers[reader].Feed(samples);
      turboReaders[reader].Feed(samples);
    }
  }
  std::vector<RecordingBlocks> found;
  found.reserve(readers.size());
  for (size_t reader = 0; reader < readers.size(); ++reader) {
    readers[reader].Finish();
    turboReaders[reader].Finish();
    std::vector<TurboBlock> turbo = turboReaders[reader].TakeBlocks();
    found.push_back({OutsideTurboBlocks(readers[reader].TakeBlocks(), turbo), std::move(turbo)});
  }
  return found;
}
