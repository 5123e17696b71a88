#include "tests/support/tape_decoder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

constexpr uint8_t CentreLine = 128;

struct Run {
  int level;  // +1 above the centre line, -1 below, 0 on it
  uint64_t length;
  uint8_t lowest;  // of the samples in the run
  uint8_t last;
};

// Splits the samples into runs above, below and on the centre line. A sample
// on the centre line that ends a level is a transition sample and joins the
// run before it: when a level follows it, or when it follows a Low run that
// ended on the Low level itself (the transition after a Low segment always
// lies above that level, so it must be this sample).
std::vector<Run> SplitRuns(const std::vector<uint8_t>& samples) {
  std::vector<Run> runs;
  for (size_t i = 0; i < samples.size(); ++i) {
    const uint8_t value = samples[i];
    int level = value > CentreLine ? 1 : value < CentreLine ? -1 : 0;
    if (level == 0 && !runs.empty() && runs.back().level != 0) {
      const Run& before = runs.back();
      const bool levelFollows = i + 1 < samples.size() && samples[i + 1] != CentreLine;
      const bool endsLow = before.level == -1 && before.last == before.lowest;
      if (levelFollows || endsLow) level = before.level;
    }
    if (!runs.empty() && runs.back().level == level) {
      Run& run = runs.back();
      ++run.length;
      run.lowest = std::min(run.lowest, value);
      run.last = value;
    } else {
      runs.push_back({level, 1, value, value});
    }
  }
  return runs;
}

std::runtime_error Fault(const char* what, size_t at) {
  return std::runtime_error(std::string(what) + " at run " + std::to_string(at));
}

}  // namespace

std::vector<TapeEvent> DecodeTape(const std::vector<uint8_t>& samples, uint32_t sampleRate,
                                  int32_t baudRate) {
  return DecodeTimedTape(samples, static_cast<double>(sampleRate) / baudRate, 0);
}

std::vector<TapeEvent> DecodeTimedTape(const std::vector<uint8_t>& samples, double bit,
                                       uint64_t finishSamples) {
  std::vector<int> bits;  // pending bits between silences
  std::vector<TapeEvent> events;

  auto flushBits = [&](size_t at) {
    size_t i = 0;
    while (i < bits.size()) {
      if (bits[i] == 1) {
        uint64_t ones = 0;
        while (i < bits.size() && bits[i] == 1) ++ones, ++i;
        events.push_back({TapeEvent::Ones, ones, 0});
        continue;
      }
      if (i + 11 > bits.size()) throw Fault("frame cut short", at);
      uint8_t value = 0;
      for (int b = 0; b < 8; ++b) value |= static_cast<uint8_t>(bits[i + 1 + b] << b);
      if (bits[i + 9] != 1 || bits[i + 10] != 1) throw Fault("stop bits missing", at);
      events.push_back({TapeEvent::Byte, 1, value});
      i += 11;
    }
    bits.clear();
  };

  // Reads the bits of a stretch of signal between silences. A bit begins
  // High and ends Low; within its time a 0-bit falls once, in its middle, and
  // a 1-bit twice, at a quarter and three quarters. Falls never come near the
  // bit's edges, so counting them per bit time is immune to the sample grid.
  auto readStretch = [&](std::vector<int> levels, size_t at) {
    if (finishSamples > 0) {
      // The last run of the stretch is its finish.
      const auto last = std::find_if(levels.rbegin(), levels.rend(),
                                     [&levels](int level) { return level != levels.back(); });
      const auto finish = static_cast<uint64_t>(last - levels.rbegin());
      if (finish + 1 < finishSamples || finish > finishSamples + 1) {
        throw Fault("stretch not ended by its finishing level", at);
      }
      levels.resize(levels.size() - finish);
    }
    const double count = std::round(static_cast<double>(levels.size()) / bit);
    if (count < 1 || std::abs(static_cast<double>(levels.size()) - count * bit) > 1.5) {
      throw Fault("signal not a whole number of bits", at);
    }
    int before = 1;  // as if the bit before were High: a bit's first fall may be its first sample
    for (size_t k = 0; k < static_cast<size_t>(count); ++k) {
      const size_t from = static_cast<size_t>(std::lround(static_cast<double>(k) * bit));
      const size_t to = std::min(levels.size(), static_cast<size_t>(std::lround((k + 1) * bit)));
      int falls = 0;
      for (size_t i = from; i < to; ++i) {
        if (before == 1 && levels[i] == -1) ++falls;
        before = levels[i];
      }
      if (falls != 1 && falls != 2) throw Fault("neither one nor two falls in a bit", at);
      bits.push_back(falls - 1);
    }
  };

  const std::vector<Run> runs = SplitRuns(samples);
  std::vector<int> levels;
  for (size_t r = 0; r < runs.size(); ++r) {
    const Run& run = runs[r];
    if (run.level != 0) {
      if (run.length >= 1.5 * bit) throw Fault("level held too long", r);
      levels.insert(levels.end(), run.length, run.level);
      continue;
    }
    if (!levels.empty()) readStretch(levels, r);
    levels.clear();
    flushBits(r);
    if (!events.empty() && events.back().kind == TapeEvent::Silence) {
      events.back().count += run.length;
    } else {
      events.push_back({TapeEvent::Silence, run.length, 0});
    }
  }
  if (!levels.empty()) readStretch(levels, runs.size());
  flushBits(runs.size());
  return events;
}

std::string DescribeTape(const std::vector<TapeEvent>& events) {
  std::string text;
  char line[64];
  for (size_t i = 0; i < events.size();) {
    const TapeEvent& e = events[i];
    if (e.kind == TapeEvent::Byte) {
      size_t same = 1;
      while (i + same < events.size() && events[i + same] == e) ++same;
      std::snprintf(line, sizeof line, "byte %02X x%zu\n", e.value, same);
      i += same;
    } else {
      std::snprintf(line, sizeof line, "%s %llu\n", e.kind == TapeEvent::Ones ? "ones" : "silence",
                    static_cast<unsigned long long>(e.count));
      ++i;
    }
    text += line;
  }
  return text;
}
