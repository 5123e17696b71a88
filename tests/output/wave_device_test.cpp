#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "output/port_open.h"
#include "output/ring_port.h"
#include "synth/signal_settings.h"
#include "tests/fakes/fake_buffer_device.h"

namespace {

class WaveDeviceTest : public FakeAudioTest {};

// One attempt to open: the rate, and whether it was asked for exactly.
struct OpenTry {
  uint32_t rate;
  bool exact;
  bool operator==(const OpenTry&) const = default;
};
std::ostream& operator<<(std::ostream& os, const OpenTry& t) {
  return os << t.rate << (t.exact ? " exact" : " converted");
}

std::vector<OpenTry> Tries() {
  std::vector<OpenTry> tries;
  for (const FakeCallRecord& c : Fake.calls) {
    if (c.kind == FakeCall::Open) tries.push_back({c.value, c.exact});
  }
  return tries;
}

// The tries of one pass over the rates, exact or converted.
std::vector<OpenTry> Pass(std::vector<uint32_t> rates, bool exact) {
  std::vector<OpenTry> tries;
  for (uint32_t rate : rates) tries.push_back({rate, exact});
  return tries;
}

std::vector<OpenTry> operator+(std::vector<OpenTry> a, const std::vector<OpenTry>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const std::vector<uint32_t> AllRates = {48000, 44100, 32000, 16000, 8000};

struct FallbackCase {
  const char* name;
  int32_t baudRate;
  std::vector<uint32_t> refused;  // refused however they are asked for
  std::vector<uint32_t> inexact;  // taken only with the rate converted
  uint32_t expectedRate;          // 0: nothing opened
  std::vector<OpenTry> expectedTries;
};
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class RateFallbackTest : public WaveDeviceTest,
                         public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(RateFallbackTest, OpensAtTheFirstAcceptedCandidateExactBeforeConverted) {
  const FallbackCase& c = GetParam();
  for (uint32_t rate : c.refused) {
    // Each its own text, which shows the attempt it came from.
    Fake.refusedRates[rate] = "refused at " + std::to_string(rate);
  }
  Fake.inexactRates.insert(c.inexact.begin(), c.inexact.end());
  RingPort port(Fake);
  std::string refusal;
  const uint32_t rate = OpenAtFirstRate(port, MinimumSampleRate(c.baudRate), refusal);

  EXPECT_EQ(Tries(), c.expectedTries);
  EXPECT_EQ(rate, c.expectedRate);
  // Nothing closed or reset between attempts, nor after all refused.
  EXPECT_EQ(Fake.Count(FakeCall::Reset), 0u);
  EXPECT_EQ(Fake.Count(FakeCall::Close), 0u);
  if (c.expectedRate != 0) {
    EXPECT_TRUE(Fake.open);
    EXPECT_EQ(port.Rate(), c.expectedRate);
    return;
  }
  // The text of the last attempt's refusal.
  const uint32_t lastTried = c.expectedTries.back().rate;
  EXPECT_EQ(refusal, "refused at " + std::to_string(lastTried));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RateFallbackTest,
    ::testing::Values(
        // Accepted at once.
        FallbackCase{"first", 1200, {}, {}, 48000, Pass({48000}, true)},
        FallbackCase{"third", 1200, {48000, 44100}, {}, 32000, Pass({48000, 44100, 32000}, true)},
        FallbackCase{"last", 1200, {48000, 44100, 32000, 16000}, {}, 8000, Pass(AllRates, true)},
        // Both passes refused: the text is that of the last, converted,
        // 8000 attempt.
        FallbackCase{"none", 1200, AllRates, {}, 0, Pass(AllRates, true) + Pass(AllRates, false)},
        // 4 x 9600 = 38400: only 48000 and 44100 give four samples a bit.
        FallbackCase{"fastBaudRefused",
                     9600,
                     AllRates,
                     {},
                     0,
                     Pass({48000, 44100}, true) + Pass({48000, 44100}, false)},
        FallbackCase{"fastBaudSecond", 9600, {48000}, {}, 44100, Pass({48000, 44100}, true)},
        // 4 x 8000 = 32000: a candidate exactly at the bound is tried.
        FallbackCase{"atBound",
                     8000,
                     AllRates,
                     {},
                     0,
                     Pass({48000, 44100, 32000}, true) + Pass({48000, 44100, 32000}, false)},
        // 4 x 2400 = 9600: 8000 is left out.
        FallbackCase{
            "twoFourHundred",
            2400,
            AllRates,
            {},
            0,
            Pass({48000, 44100, 32000, 16000}, true) + Pass({48000, 44100, 32000, 16000}, false)},
        // A device fixed at another rate (96000 or 22050 Hz behind ALSA's
        // plug): nothing exact, then 48000 converted.
        FallbackCase{
            "fixedRate", 1200, {}, AllRates, 48000, Pass(AllRates, true) + Pass({48000}, false)},
        FallbackCase{"fixedRateFastBaud",
                     9600,
                     {},
                     AllRates,
                     48000,
                     Pass({48000, 44100}, true) + Pass({48000}, false)},
        // An exact lower rate comes before a converted 48000.
        FallbackCase{"exactBeatsConverted", 1200, {}, {48000}, 44100, Pass({48000, 44100}, true)},
        // Converted too, the first candidate that opens wins.
        FallbackCase{"secondConverted",
                     1200,
                     {48000},
                     {44100, 32000, 16000, 8000},
                     44100,
                     Pass(AllRates, true) + Pass({48000, 44100}, false)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveDeviceTest, AbortResetsThenClosesTheOpenDevice) {
  RingPort port(Fake);
  std::string refusal;
  ASSERT_TRUE(port.Open(RateCandidates[0], true, refusal)) << refusal;
  Fake.calls.clear();
  port.Abort();
  EXPECT_EQ(Fake.Kinds(), (std::vector<FakeCall>{FakeCall::Reset, FakeCall::Close}));
  EXPECT_FALSE(Fake.open);
}

}  // namespace
