#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "synth/bit_writer.h"
#include "synth/signal_settings.h"

namespace {

// One slot's worth of room; every unit starts an emptied buffer, as in the
// program.
constexpr size_t BufferSize = 7326;
constexpr int ToneBits = 10;  // the 1-bits of one header tone unit

SignalSettings SettingOf(const benchmark::State& state) {
  return {static_cast<int32_t>(state.range(1)), DefaultVolume,
          static_cast<uint32_t>(state.range(0)), false, DefaultFilePauseMs};
}

void CountSamples(benchmark::State& state, uint64_t samples) {
  state.counters["samples/s"] =
      benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
}

// Byte frames; the byte changes every time, so that 0- and 1-bits mix as in
// a real file.
void FrameSamples(benchmark::State& state) {
  const SignalSettings settings = SettingOf(state);
  float carry = 0.0f;
  std::vector<uint8_t> buffer(BufferSize);
  uint8_t byte = 0;
  uint64_t samples = 0;
  for (auto _ : state) {
    AppendTarget target{buffer.data(), 0};
    WriteByteFrame(target, settings, carry, byte);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    samples += target.length;
    byte = static_cast<uint8_t>(byte * 5 + 1);
  }
  CountSamples(state, samples);
}

// Header tone units: ten separate 1-bits.
void ToneSamples(benchmark::State& state) {
  const SignalSettings settings = SettingOf(state);
  float carry = 0.0f;
  std::vector<uint8_t> buffer(BufferSize);
  uint64_t samples = 0;
  for (auto _ : state) {
    AppendTarget target{buffer.data(), 0};
    for (int i = 0; i < ToneBits; ++i) WriteBit(target, settings, carry, 1);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
    samples += target.length;
  }
  CountSamples(state, samples);
}

void Settings(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"rate", "baud"})->Args({48000, 1200})->Args({44100, 1200})->Args({48000, 9600});
}

BENCHMARK(FrameSamples)->Apply(Settings);
BENCHMARK(ToneSamples)->Apply(Settings);

}  // namespace
