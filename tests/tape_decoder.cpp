#include "tests/tape_decoder.h"

#include <algorithm>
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
  const double bit = static_cast<double>(sampleRate) / baudRate;
  // A silence is far longer than any run of a bit.
  const double silenceRun = 1.5 * bit;

  const std::vector<Run> runs = SplitRuns(samples);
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

  size_t r = 0;
  while (r < runs.size()) {
    const Run& run = runs[r];
    if (run.length >= silenceRun && run.level != 0) throw Fault("level held too long", r);
    if (run.level == 0) {
      flushBits(r);
      if (!events.empty() && events.back().kind == TapeEvent::Silence) {
        events.back().count += run.length;
      } else {
        events.push_back({TapeEvent::Silence, run.length, 0});
      }
      ++r;
      continue;
    }
    // The transition sample after a unit's last Low segment already stands at
    // the High level; before a silence or at the end it belongs to no bit.
    auto isTail = [&](size_t k) {
      const bool last = k + 1 == runs.size() || runs[k + 1].level == 0;
      return last && runs[k].level == 1 && runs[k].length == 1;
    };
    if (isTail(r)) {
      ++r;
      continue;
    }
    // As the MSX does, count the level changes within one bit time: the runs
    // whose middle falls inside it. Two runs make a 0-bit, four a 1-bit.
    size_t inBit = 0;
    double length = 0;
    while (r + inBit < runs.size() && runs[r + inBit].level != 0 && !isTail(r + inBit) &&
           length + static_cast<double>(runs[r + inBit].length) / 2.0 < bit) {
      length += static_cast<double>(runs[r + inBit].length);
      ++inBit;
    }
    if (inBit != 2 && inBit != 4) throw Fault("neither 2 nor 4 level changes in a bit", r);
    // Every bit begins above the centre line and ends below it.
    for (size_t k = 0; k < inBit; ++k) {
      if (runs[r + k].level != (k % 2 == 0 ? 1 : -1)) throw Fault("bit out of phase", r + k);
    }
    bits.push_back(inBit == 4 ? 1 : 0);
    r += inBit;
  }
  flushBits(r);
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
