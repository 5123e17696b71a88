// How a capture is judged against the stream the program must have played:
// exact, whole but with a server's gaps of silence, or damaged.
#include "tests/support/capture_match.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

constexpr uint8_t S = CaptureSilence;
constexpr uint8_t H = 0x8a;  // the two levels of a signal at volume 10
constexpr uint8_t L = 0x76;

// Neither end is silence, which MatchCapture demands of a stream. The pairs H, H and L, L let a
// gap fall within a level as well as between two levels.
const std::vector<uint8_t> Stream = {H, L, H, H, L, L, H, L};

struct Case {
  const char* what;
  std::vector<uint8_t> capture;
  CaptureMatch::Kind kind;
  size_t gaps;  // checked only when the kind is OnlyGaps
};

TEST(CaptureMatchTest, JudgesEachCapture) {
  // Gaps count stretches of silence inside the stream, not samples: one silent sample and later
  // two more make 2, and silence before or after the stream is left out. Silence in place of
  // samples is no gap: without its S, the capture H, L, S, S, L, L, H, L keeps only six of the
  // stream's eight samples.
  const Case cases[] = {
      {"silence around the stream",
       {S, S, S, H, L, H, H, L, L, H, L, S, S},
       CaptureMatch::Exact,
       0},
      {"nothing around it", {H, L, H, H, L, L, H, L}, CaptureMatch::Exact, 0},
      {"a gap, then the rest", {S, H, L, H, S, S, S, H, L, L, H, L, S}, CaptureMatch::OnlyGaps, 1},
      {"two gaps", {H, S, L, H, H, L, S, S, L, H, L}, CaptureMatch::OnlyGaps, 2},
      {"two samples replaced by silence", {H, L, S, S, L, L, H, L, S}, CaptureMatch::Differs, 0},
      {"the end cut off", {S, H, L, H, H, L, L, S, S, S}, CaptureMatch::Differs, 0},
      {"a sample changed", {S, H, L, L, H, L, L, H, L, S}, CaptureMatch::Differs, 0},
      {"a sample after the stream", {H, L, H, H, L, L, H, L, S, H}, CaptureMatch::Differs, 0},
      {"a sample dropped", {H, L, H, L, L, H, L, S}, CaptureMatch::Differs, 0},
      {"silence only", {S, S, S}, CaptureMatch::Differs, 0},
      {"empty", {}, CaptureMatch::Differs, 0},
  };
  for (const Case& c : cases) {
    const CaptureMatch match = MatchCapture(c.capture, Stream);
    EXPECT_EQ(match.kind, c.kind) << c.what << "\n" << match.text;
    if (match.kind == CaptureMatch::OnlyGaps) {
      EXPECT_EQ(match.gaps, c.gaps) << c.what;
    }
    // The text is empty for Exact alone, so a capture with mere gaps must come with an explanation
    // too.
    EXPECT_EQ(match.kind == CaptureMatch::Exact, match.text.empty()) << c.what;
  }
}

TEST(CaptureMatchTest, TellsWhereTheStreamBegins) {
  EXPECT_EQ(MatchCapture({S, S, S, H, L, H, H, L, L, H, L, S}, Stream).start, 3u);
  // The start counts from 0 in the capture, and the later gap at 4 and 5 does not move it.
  EXPECT_EQ(MatchCapture({S, H, L, H, S, S, H, L, L, H, L}, Stream).start, 1u);
}

TEST(CaptureMatchTest, RefusesAStreamThatStartsOrEndsInSilence) {
  EXPECT_THROW(MatchCapture({S, H}, {S, H}), std::invalid_argument);
  EXPECT_THROW(MatchCapture({H, S}, {H, S}), std::invalid_argument);
  // An empty stream has no first or last sample and is refused in the same way.
  EXPECT_THROW(MatchCapture({H}, {}), std::invalid_argument);
}

}  // namespace
