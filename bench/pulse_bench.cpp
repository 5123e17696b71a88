#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "synth/pulse_clock.h"
#include "synth/settings.h"
#include "synth/tape_player.h"
#include "formats/tsx_image.h"

namespace {

// A TSX image of one MSX block at 1200 baud: a short pilot, then 4 KiB of
// bytes that mix 0 and 1 bits as a real file does.
constexpr uint16_t OnePulse = 729, ZeroPulse = 1458, ShortPilot = 7680;
constexpr uint8_t BitCoding = 0x24, ByteCoding = 0x54;
constexpr uint32_t DataBytes = 4096;
constexpr uint32_t KansasCityFields = 12;  // after the length, before the data

void Put(std::vector<uint8_t>& image, uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) image.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

std::vector<uint8_t> MsxImage() {
  std::vector<uint8_t> image = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 21, 0x4B};
  Put(image, KansasCityFields + DataBytes, 4);
  for (uint16_t field : {uint16_t{0}, OnePulse, ShortPilot, ZeroPulse, OnePulse})
    Put(image, field, 2);
  image.push_back(BitCoding);
  image.push_back(ByteCoding);
  uint8_t byte = 0;
  for (uint32_t i = 0; i < DataBytes; ++i, byte = static_cast<uint8_t>(byte * 5 + 1)) {
    image.push_back(byte);
  }
  return image;
}

// The units of the play land in scratch and are only measured.
uint8_t Scratch[LargestUnitSamples];
uint64_t Rendered = 0;

bool BeginScratch(AppendTarget& target) {
  target = {Scratch, 0};
  return true;
}
void FinishScratch(const AppendTarget& target) {
  Rendered += target.length;
  benchmark::DoNotOptimize(Scratch);
}

// The player renders every unit as the play does, into scratch: the cost of
// making the image's samples.
void ImageSamples(benchmark::State& state) {
  SampleRate = static_cast<uint32_t>(state.range(0));
  Volume = DefaultVolume;
  const Tape tape = LayOutTsxImage(MsxImage(), {}).tape;
  const UnitSink scratch{BeginScratch, FinishScratch};
  Rendered = 0;
  for (auto _ : state) {
    PulseCarry = 0;
    PlayTape(tape, scratch);
  }
  const uint64_t samples = Rendered;
  state.counters["samples/s"] =
      benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
  state.counters["sound s/CPU s"] = benchmark::Counter(
      static_cast<double>(samples) / static_cast<double>(SampleRate), benchmark::Counter::kIsRate);
}

BENCHMARK(ImageSamples)->ArgName("rate")->Arg(48000)->Arg(44100);

}  // namespace
