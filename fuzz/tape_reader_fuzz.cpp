// The tape reader over any signal. The first byte picks the sample rate,
// the second how the rest is read and the size of the pieces fed: each
// byte a sample, or pairs of a half cycle's length and how many such halves
// follow, so that a tone the reader locks onto takes a few bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "decode/tape_reader.h"

namespace {

// The rates of recordings, and rates no recording should have but a file's
// header may give.
constexpr uint32_t Rates[] = {8000,   11025, 22050, 32000, 44100, 48000,   88200,     96000,
                              192000, 1,     2,     100,   4800,  1000000, 100000000, UINT32_MAX};
constexpr size_t HeaderBytes = 2;
constexpr uint8_t RunsFlag = 1;
constexpr float SampleScale = 1.0f / 128;
constexpr float RunLevel = 0.5f;
// Enough for a block or two at any rate above; no hang on a long input.
constexpr size_t MostSamples = size_t{1} << 19;
constexpr double CyclesPerBaud = 2.0;  // a 1-bit is two tone cycles
// The cycle a block's end may lie beyond the recording, with room for the
// window having followed the tape's speed.
constexpr double EndCycles = 2.0;

std::vector<float> Signal(const uint8_t* data, size_t size, bool runs) {
  std::vector<float> samples;
  if (!runs) {
    for (size_t i = 0; i < size; ++i) samples.push_back(static_cast<int8_t>(data[i]) * SampleScale);
    return samples;
  }
  float level = RunLevel;
  for (size_t i = 0; i + 1 < size; i += 2) {
    const size_t half = data[i] + size_t{1}, halves = data[i + 1] + size_t{1};
    if (samples.size() + half * halves > MostSamples) break;
    for (size_t h = 0; h < halves; ++h, level = -level) samples.insert(samples.end(), half, level);
  }
  return samples;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < HeaderBytes) return 0;
  const uint32_t rate = Rates[data[0] % std::size(Rates)];
  const bool runs = (data[1] & RunsFlag) != 0;
  const size_t piece = (data[1] >> 1) + size_t{1};
  const std::vector<float> samples = Signal(data + HeaderBytes, size - HeaderBytes, runs);
  TapeReader reader(rate);
  for (size_t at = 0; at < samples.size(); at += piece) {
    const size_t count = std::min(piece, samples.size() - at);
    reader.Feed(std::span<const float>(samples.data() + at, count));
  }
  reader.Finish();
  for (const ReadBlock& block : reader.TakeBlocks()) {
    // A last stop bit taken at its first cycle ends a cycle later, which a
    // recording cut there does not hold; beyond that a block lies within it.
    const double cycle = rate / (CyclesPerBaud * block.baud);
    if (block.toneStart > block.dataStart || block.dataStart > block.end ||
        static_cast<double>(block.end) >
            static_cast<double>(reader.SamplesFed()) + EndCycles * cycle) {
      std::abort();
    }
  }
  return 0;
}
