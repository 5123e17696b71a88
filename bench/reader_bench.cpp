#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "decode/tape_reader.h"
#include "synth/signal_settings.h"
#include "tests/images/reader_images.h"
#include "tests/support/rendered_signal.h"

namespace {

constexpr uint32_t Rate = 48000;
constexpr uint64_t RecordingSeconds = 5 * 60;
constexpr size_t LiveChunk = Rate / 50;  // 20 ms, as a live recording comes

// Five minutes of the program's own signal at 1200 baud: the three files of
// the tests' image over and over, cut at five minutes.
std::vector<float> FiveMinutes() {
  const TestImage made = ThreeFiles();
  const std::vector<float> once =
      RenderedImage(made.image, {1200, DefaultVolume, Rate, false, DefaultFilePauseMs});
  std::vector<float> recording;
  while (recording.size() < RecordingSeconds * Rate)
    recording.insert(recording.end(), once.begin(), once.end());
  recording.resize(RecordingSeconds * Rate);
  return recording;
}

// The whole recording read as a live one comes, in pieces of 20 ms.
void ReadFiveMinutes(benchmark::State& state) {
  const std::vector<float> recording = FiveMinutes();
  size_t blocks = 0;
  for (auto _ : state) {
    TapeReader reader(Rate);
    for (size_t at = 0; at < recording.size(); at += LiveChunk) {
      reader.Feed(std::span<const float>(recording).subspan(at, LiveChunk));
      blocks += reader.TakeBlocks().size();
    }
    reader.Finish();
    blocks += reader.TakeBlocks().size();
  }
  state.counters["blocks"] =
      benchmark::Counter(static_cast<double>(blocks), benchmark::Counter::kAvgIterations);
  state.counters["samples/s"] = benchmark::Counter(static_cast<double>(recording.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ReadFiveMinutes)->Unit(benchmark::kMillisecond);

}  // namespace
