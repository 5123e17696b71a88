#include "output/wave_device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "signal/settings.h"
#include "tests/fake_wave_out.h"

namespace {

class WaveDeviceTest : public FakeAudioTest {};

std::vector<uint32_t> RatesTried() {
  std::vector<uint32_t> rates;
  for (const FakeCallRecord& c : Fake.calls) {
    if (c.kind == FakeCall::Open) rates.push_back(c.value);
  }
  return rates;
}

TEST_F(WaveDeviceTest, FillsEightBitMonoPcmForTheRate) {
  WAVEFORMATEX format;
  std::memset(&format, 0xAB, sizeof(format));
  FillWaveFormat(format, 44100);
  EXPECT_EQ(format.wFormatTag, 1);
  EXPECT_EQ(format.nChannels, 1);
  EXPECT_EQ(format.nSamplesPerSec, 44100u);
  EXPECT_EQ(format.nAvgBytesPerSec, 44100u);
  EXPECT_EQ(format.nBlockAlign, 1);
  EXPECT_EQ(format.wBitsPerSample, 8);
  EXPECT_EQ(format.cbSize, 0);
}

struct FallbackCase {
  const char* name;
  int32_t baudRate;
  std::vector<uint32_t> refused;
  uint32_t expectedRate;  // 0: nothing opened
  std::vector<uint32_t> expectedTries;
};
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

// Each refused rate gets its own code, so that the code returned shows which
// attempt it came from: the code is the rate divided by 100.
MMRESULT RefusalCode(uint32_t rate) { return rate / 100; }

class RateFallbackTest : public WaveDeviceTest,
                         public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(RateFallbackTest, OpensAtTheFirstAcceptedCandidate) {
  const FallbackCase& c = GetParam();
  BaudRate = c.baudRate;
  for (uint32_t rate : c.refused) {
    Fake.refusedRates[rate] = {RefusalCode(rate), "refused at " + std::to_string(rate)};
  }
  const MMRESULT result = OpenDevice();

  EXPECT_EQ(RatesTried(), c.expectedTries);
  EXPECT_EQ(SampleRate, c.expectedRate);
  // The event comes first, whatever the outcome.
  ASSERT_FALSE(Fake.calls.empty());
  EXPECT_EQ(Fake.calls.front().kind, FakeCall::CreateEvent);
  EXPECT_EQ(Fake.Count(FakeCall::CreateEvent), 1u);
  EXPECT_NE(DoneEvent, nullptr);
  // Nothing closed or reset between attempts, nor after all refused.
  EXPECT_EQ(Fake.Count(FakeCall::Reset), 0u);
  EXPECT_EQ(Fake.Count(FakeCall::Close), 0u);
  if (c.expectedRate != 0) {
    EXPECT_EQ(result, MMSYSERR_NOERROR);
    EXPECT_TRUE(Fake.open);
    return;
  }
  const uint32_t lastTried = c.expectedTries.back();
  EXPECT_EQ(result, RefusalCode(lastTried));
  char text[MAXERRORLENGTH] = {};
  DeviceErrorText(result, text);
  EXPECT_EQ(std::string(text), "refused at " + std::to_string(lastTried));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RateFallbackTest,
    ::testing::Values(
        // Accepted at once.
        FallbackCase{"first", 1200, {}, 48000, {48000}},
        FallbackCase{"third", 1200, {48000, 44100}, 32000, {48000, 44100, 32000}},
        FallbackCase{"last", 1200, {48000, 44100, 32000, 16000}, 8000,
                     {48000, 44100, 32000, 16000, 8000}},
        // The code and text are those of the 8000 attempt.
        FallbackCase{"none", 1200, {48000, 44100, 32000, 16000, 8000}, 0,
                     {48000, 44100, 32000, 16000, 8000}},
        // 4 x 9600 = 38400: only 48000 and 44100 give four samples a bit.
        FallbackCase{"fastBaudRefused", 9600, {48000, 44100, 32000, 16000, 8000}, 0,
                     {48000, 44100}},
        FallbackCase{"fastBaudSecond", 9600, {48000}, 44100, {48000, 44100}},
        // 4 x 8000 = 32000: a candidate exactly at the bound is tried.
        FallbackCase{"atBound", 8000, {48000, 44100, 32000, 16000, 8000}, 0,
                     {48000, 44100, 32000}},
        // 4 x 2400 = 9600: 8000 is left out.
        FallbackCase{"twoFourHundred", 2400, {48000, 44100, 32000, 16000, 8000}, 0,
                     {48000, 44100, 32000, 16000}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveDeviceTest, OpenLeavesAStaleSignalTheRingMustNotTrust) {
  // winmm signals the event when it opens; the fake can do the same.
  Fake.signalOnOpen = true;
  ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
  EXPECT_TRUE(Fake.signalled);
}

TEST_F(WaveDeviceTest, CloseResetsThenClosesTheOpenDevice) {
  ASSERT_EQ(OpenDevice(), MMSYSERR_NOERROR);
  Fake.calls.clear();
  CloseDevice();
  EXPECT_EQ(Fake.Kinds(), (std::vector<FakeCall>{FakeCall::Reset, FakeCall::Close}));
  EXPECT_FALSE(Fake.open);
}

}  // namespace
