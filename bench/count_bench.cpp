#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "formats/raw_layout.h"
#include "synth/tape_renderer.h"

namespace {

// The largest input the count must know at once before the first sound: a
// 4 MiB text recorded as SAVE does, 16384 blocks of 256 bytes.
constexpr size_t TextBytes = size_t{4} << 20;
constexpr int Letters = 26;

Tape LongText() {
  std::vector<uint8_t> text(TextBytes);
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>('A' + i % Letters);
  return LayOutRawFile(Save, std::move(text), {'t', 'e', 'x', 't', ' ', ' '}).tape;
}

// The count of the whole tape, as the progress line and the WAV header take
// it; the figure is the time of one count.
void CountLongText(benchmark::State& state) {
  const Tape tape = LongText();
  SignalSettings settings;
  settings.rate = static_cast<uint32_t>(state.range(0));
  settings.baud = static_cast<int32_t>(state.range(1));
  uint64_t samples = 0;
  for (auto _ : state) {
    samples = CountTapeSamples(tape, settings, false).samples;
    benchmark::DoNotOptimize(samples);
  }
  state.counters["sound s"] = static_cast<double>(samples) / settings.rate;
}

// The usual settings, where the carry is exact in fixed point, and one where
// it is not (bits of 38.897 samples) and every bit is worked out.
BENCHMARK(CountLongText)
    ->ArgNames({"rate", "baud"})
    ->Args({48000, 9600})
    ->Args({44100, 9600})
    ->Args({48000, 1200})
    ->Args({48000, 1234})
    ->Unit(benchmark::kMillisecond);

}  // namespace
