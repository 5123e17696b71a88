// Records through the platform's sound input (MakeSoundInput) from the
// system's default capture device, while a script plays a known square wave
// into it, and checks what came in. Built for Linux and for Windows (run
// under wine).
//
//   sound_input_check RATE SECONDS HZ LEVEL TONE_SECONDS
//     records SECONDS at RATE; in it there must be a square wave of HZ at
//     LEVEL (its amplitude, full scale 1) lasting about TONE_SECONDS, no
//     report of lost samples or of a failure, and as many samples as the
//     time taken holds.
//
// Prints the figures measured. Exit status 0 when every check held, 1 when
// one did not (the reason on standard error), 2 for a bad command line.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "input/sound_input.h"

namespace {

constexpr uint32_t ReadTimeoutMs = 200;
constexpr size_t ReadSamples = 1024;
// Crossings are counted with this much hysteresis, and the tone is where the
// signal is farther than it from the centre line.
constexpr float Hysteresis = 0.1f;
// How close the figures must come: the frequency and level within a few
// percent (a resampler's ripple), the tone's length and the sample count
// within a few periods of the server's buffers.
constexpr double FrequencyTolerance = 0.01;
constexpr double LevelTolerance = 0.05;
constexpr double ToneSecondsTolerance = 0.15;
constexpr double CountSecondsTolerance = 0.5;
constexpr double MillisecondsPerSecond = 1000;

struct Measured {
  size_t first = 0, last = 0;  // the tone's first and last sample off the centre line
  size_t crossings = 0;        // each half period's
  double rms = 0;              // over the tone
};

Measured Measure(const std::vector<float>& samples) {
  Measured m;
  const auto off = [](float s) { return std::fabs(s) > Hysteresis; };
  const auto first = std::find_if(samples.begin(), samples.end(), off);
  if (first == samples.end()) return m;
  m.first = static_cast<size_t>(first - samples.begin());
  m.last = samples.size() - 1 - static_cast<size_t>(std::find_if(samples.rbegin(), samples.rend(), off) - samples.rbegin());
  bool high = samples[m.first] > 0;
  double energy = 0;
  for (size_t i = m.first; i <= m.last; ++i) {
    const float s = samples[i];
    energy += static_cast<double>(s) * s;
    if (high ? s < -Hysteresis : s > Hysteresis) {
      high = !high;
      ++m.crossings;
    }
  }
  m.rms = std::sqrt(energy / static_cast<double>(m.last - m.first + 1));
  return m;
}

bool Near(double got, double want, double tolerance) { return std::fabs(got - want) <= tolerance; }

int Fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s RATE SECONDS HZ LEVEL TONE_SECONDS\n", argv[0]);
    return 2;
  }
  const auto rate = static_cast<uint32_t>(std::atoi(argv[1]));
  const double seconds = std::atof(argv[2]), hz = std::atof(argv[3]), level = std::atof(argv[4]);
  const double toneSeconds = std::atof(argv[5]);
  const std::unique_ptr<SoundInput> input = MakeSoundInput("");
  std::string error;
  if (!input->Open(rate, error)) return Fail("open: " + error);
  std::printf("recording\n");
  std::fflush(stdout);
  const size_t wanted = static_cast<size_t>(seconds * rate);
  std::vector<float> samples(wanted);
  size_t got = 0, lost = 0;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  while (got < wanted) {
    const InputRead read = input->Read(samples.data() + got, std::min(ReadSamples, wanted - got), ReadTimeoutMs);
    if (read.failed) return Fail("read: " + read.error);
    if (read.lost) ++lost;
    got += read.count;
    if (Clock::now() - start > std::chrono::duration<double>(seconds * 2)) break;
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const Measured m = Measure(samples);
  const double tone = static_cast<double>(m.last - m.first + 1) / rate;
  const double frequency = m.crossings / 2.0 / tone;
  std::printf("samples=%zu elapsed_ms=%.0f lost=%zu tone_ms=%.0f frequency=%.1f rms=%.3f\n", got,
              elapsed * MillisecondsPerSecond, lost, tone * MillisecondsPerSecond, frequency, m.rms);
  if (got < wanted) return Fail("fewer samples than asked for in twice the time");
  if (lost > 0) return Fail("the input reported lost samples");
  // At most the server's buffers recorded before the stream was read.
  if (!Near(elapsed, seconds, CountSecondsTolerance)) return Fail("the samples came at another rate");
  if (!Near(tone, toneSeconds, ToneSecondsTolerance)) return Fail("the tone lasted another time");
  if (!Near(frequency, hz, hz * FrequencyTolerance)) return Fail("the tone has another frequency");
  if (!Near(m.rms, level, level * LevelTolerance)) return Fail("the tone has another level");
  return 0;
}
