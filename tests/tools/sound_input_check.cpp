// Records through the platform's sound input (MakeSoundInput) from the
// system's default capture device, while a script plays a known square wave
// into it, and checks what came in. Built for Linux and for Windows (run
// under wine).
//
//   sound_input_check tone RATE SECONDS HZ LEVEL TONE_SECONDS
//     records SECONDS at RATE; in it there must be a square wave of HZ at
//     LEVEL (its amplitude, full scale 1) lasting about TONE_SECONDS, no
//     report of lost samples or of a failure, and as many samples as the
//     time taken holds.
//   sound_input_check stall RATE
//     records a second, reads nothing for longer than the input holds, and
//     records a second again: the first read after the pause, and no other,
//     must report lost samples.
//   sound_input_check until-failure RATE
//     records until a read reports a failure, and prints its text; fails
//     when none comes within FailureWaitSeconds.
//
// Prints the figures measured. Exit status 0 when every check held, 1 when
// one did not (the reason on standard error), 2 for a bad command line.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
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
// Far longer than a test leaves the server running.
constexpr double FailureWaitSeconds = 30;
// Far longer than any input's buffers hold.
constexpr std::chrono::milliseconds StallTime{1500};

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
  m.last =
      samples.size() - 1 -
      static_cast<size_t>(std::find_if(samples.rbegin(), samples.rend(), off) - samples.rbegin());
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

// Takes wanted samples into samples from the start, in reads of up to
// ReadSamples; false with the reason on a failure. The reads that reported
// lost samples are counted in lostReads, the first one's number in firstLost.
bool Record(SoundInput& input, std::vector<float>& samples, size_t& lostReads, size_t& firstLost,
            double limitSeconds) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  size_t got = 0;
  for (size_t reads = 0; got < samples.size(); ++reads) {
    const InputRead read = input.Read(samples.data() + got,
                                      std::min(ReadSamples, samples.size() - got), ReadTimeoutMs);
    if (read.failed) {
      std::fprintf(stderr, "read: %s\n", read.error.c_str());
      return false;
    }
    if (read.lost && lostReads++ == 0) firstLost = reads;
    got += read.count;
    if (Clock::now() - start > std::chrono::duration<double>(limitSeconds)) {
      std::fprintf(stderr, "%zu samples of %zu in %.1f s\n", got, samples.size(), limitSeconds);
      return false;
    }
  }
  return true;
}

int Tone(SoundInput& input, uint32_t rate, double seconds, double hz, double level,
         double toneSeconds) {
  std::vector<float> samples(static_cast<size_t>(seconds * rate));
  size_t lost = 0, firstLost = 0;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  if (!Record(input, samples, lost, firstLost, seconds * 2)) return 1;
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const Measured m = Measure(samples);
  const double tone = static_cast<double>(m.last - m.first + 1) / rate;
  const double frequency = m.crossings / 2.0 / tone;
  std::printf("samples=%zu elapsed_ms=%.0f lost=%zu tone_ms=%.0f frequency=%.1f rms=%.3f\n",
              samples.size(), elapsed * MillisecondsPerSecond, lost, tone * MillisecondsPerSecond,
              frequency, m.rms);
  if (lost > 0) return Fail("the input reported lost samples");
  // At most the server's buffers recorded before the stream was read.
  if (!Near(elapsed, seconds, CountSecondsTolerance))
    return Fail("the samples came at another rate");
  if (!Near(tone, toneSeconds, ToneSecondsTolerance)) return Fail("the tone lasted another time");
  if (!Near(frequency, hz, hz * FrequencyTolerance)) return Fail("the tone has another frequency");
  if (!Near(m.rms, level, level * LevelTolerance)) return Fail("the tone has another level");
  return 0;
}

int Stall(SoundInput& input, uint32_t rate) {
  std::vector<float> samples(rate);
  size_t lostBefore = 0, lostAfter = 0, firstLost = 0;
  const double limitSeconds = 2;
  if (!Record(input, samples, lostBefore, firstLost, limitSeconds)) return 1;
  std::this_thread::sleep_for(StallTime);
  if (!Record(input, samples, lostAfter, firstLost, limitSeconds)) return 1;
  std::printf("lost before=%zu after=%zu first=%zu\n", lostBefore, lostAfter, firstLost);
  if (lostBefore != 0) return Fail("lost samples reported before the pause");
  if (lostAfter != 1 || firstLost != 0) return Fail("the pause's loss not reported once, at once");
  return 0;
}

int UntilFailure(SoundInput& input) {
  std::vector<float> samples(ReadSamples);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  while (Clock::now() - start < std::chrono::duration<double>(FailureWaitSeconds)) {
    const InputRead read = input.Read(samples.data(), samples.size(), ReadTimeoutMs);
    if (read.failed) {
      std::printf("failed: %s\n", read.error.c_str());
      return read.error.empty() ? Fail("a failure without the system's text") : 0;
    }
  }
  return Fail("no failure reported");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  const bool rateOnly = mode == "stall" || mode == "until-failure";
  if (!((mode == "tone" && argc == 7) || (rateOnly && argc == 3))) {
    std::fprintf(
        stderr,
        "usage: %s tone RATE SECONDS HZ LEVEL TONE_SECONDS | stall RATE | until-failure RATE\n",
        argv[0]);
    return 2;
  }
  const auto rate = static_cast<uint32_t>(std::atoi(argv[2]));
  const std::unique_ptr<SoundInput> input = MakeSoundInput("");
  std::string error;
  if (!input->Open(rate, error)) return Fail("open: " + error);
  std::printf("recording\n");
  std::fflush(stdout);
  if (mode == "stall") return Stall(*input, rate);
  if (mode == "until-failure") return UntilFailure(*input);
  return Tone(*input, rate, std::atof(argv[3]), std::atof(argv[4]), std::atof(argv[5]),
              std::atof(argv[6]));
}
