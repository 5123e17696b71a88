#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "synth/pulse_clock.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "tsx/tsx_image.h"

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
class ScratchSink : public UnitSink {
 public:
  bool begin(AppendTarget& target) override {
    target = {scratch_, 0};
    return true;
  }
  void finish(const AppendTarget& target) override {
    rendered += target.length;
    benchmark::DoNotOptimize(scratch_);
  }
  uint64_t rendered = 0;

 private:
  uint8_t scratch_[LargestUnitSamples];
};

// The player renders every unit as the play does, into scratch: the cost of
// making the image's samples.
void ImageSamples(benchmark::State& state) {
  SignalSettings settings;
  settings.rate = static_cast<uint32_t>(state.range(0));
  const Tape tape = LayOutTsxImage(MsxImage(), {}).tape;
  ScratchSink scratch;
  PlayerControl control;
  TapeRenderer renderer(settings, control);
  for (auto _ : state) renderer.Play(tape, scratch);
  const uint64_t samples = scratch.rendered;
  state.counters["samples/s"] =
      benchmark::Counter(static_cast<double>(samples), benchmark::Counter::kIsRate);
  state.counters["sound s/CPU s"] =
      benchmark::Counter(static_cast<double>(samples) / static_cast<double>(settings.rate),
                         benchmark::Counter::kIsRate);
}

BENCHMARK(ImageSamples)->ArgName("rate")->Arg(48000)->Arg(44100);

}  // namespace
