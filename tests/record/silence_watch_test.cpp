// The silence that ends a live recording: after the MSX's tone, what the
// input gives when it has stopped (nothing, noise, hum, an offset) is
// silence; a quieter signal, or one with a dropout, is not.
#include "record/silence_watch.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "tests/support/signal_damage.h"

namespace {

constexpr uint32_t Rate = 48000;
constexpr uint32_t ToneHz = 2400;  // the MSX's 1-bit
constexpr float ToneLevel = 0.5f;

// A square wave of ToneHz, seconds long.
Signal Square(double seconds, float level) {
  Signal square(static_cast<size_t>(seconds * Rate));
  for (size_t i = 0; i < square.size(); ++i)
    square[i] = (i * 2 * ToneHz / Rate) % 2 == 0 ? level : -level;
  return square;
}

TEST(SilenceWatch, TellsTheNoiseAfterTheTapeFromASignal) {
  constexpr double AfterSeconds = 2;
  const size_t after = static_cast<size_t>(AfterSeconds * Rate);
  const struct {
    const char* label;
    std::function<Signal()> make;  // what follows a second of the tone
    bool silent;
  } cases[] = {
      {"nothing", [&] { return Signal(after, 0.0f); }, true},
      {"noise 40 dB down",
       [&] {
         Signal s(after, 0.0f);
         Noise(s, ToneLevel / 100, 1);
         return s;
       },
       true},
      {"hum at 50 Hz, 20 dB down",
       [&] {
         Signal s(after, 0.0f);
         Hum(s, Rate, 50, ToneLevel / 10);
         return s;
       },
       true},
      {"an offset", [&] { return Signal(after, ToneLevel / 2); }, true},
      {"the tone 12 dB down", [] { return Square(AfterSeconds, ToneLevel / 4); }, false},
      {"the tone with a dropout near its end",
       [] {
         Signal s = Square(AfterSeconds, ToneLevel);
         Dropout(s, s.size() - Rate / 100, Rate / 500);
         return s;
       },
       false},
  };
  for (const auto& c : cases) {
    SilenceWatch watch(Rate);
    watch.Feed(Square(1, ToneLevel));
    const Signal then = c.make();
    watch.Feed(then);
    if (c.silent) {
      // From within a tenth of a second after the tone on.
      EXPECT_GT(watch.SilentSamples(), then.size() - Rate / 10) << c.label;
    } else {
      EXPECT_LT(watch.SilentSamples(), Rate / 100) << c.label;
    }
  }
}

// A plug put in, or a recorder's button, before the MSX saves: a short
// loud pop sets no level that the tape, 22 dB down from it, falls under.
TEST(SilenceWatch, APopBeforeTheTapeLeavesAQuieterTapeHeard) {
  constexpr double PopSeconds = 0.05;
  constexpr float PopLevel = 1.0f;
  constexpr float TapeLevel = PopLevel / 12.6f;  // 22 dB down
  SilenceWatch watch(Rate);
  watch.Feed(Square(PopSeconds, PopLevel));
  watch.Feed(Signal(Rate, 0.0f));
  watch.Feed(Square(2, TapeLevel));
  EXPECT_LT(watch.SilentSamples(), Rate / 100);
}

}  // namespace
