/*
 * Walks the capture and the expected stream side by side, an index for each, up to the first
 * sample that added silence cannot explain. A run of added silence moves only the capture's index,
 * so the stream must go on exactly where it left off.
 */
#include "tests/support/capture_match.h"

#include <cstdio>
#include <stdexcept>

namespace {

template <typename... Values>
std::string Line(const char* format, Values... values) {
  char text[160];
  std::snprintf(text, sizeof text, format, values...);
  return std::string(text) + "\n";
}

}  // namespace

CaptureMatch MatchCapture(const std::vector<uint8_t>& capture, const std::vector<uint8_t>& stream) {
  // The skip of leading silence below would swallow a silent first sample of the stream.
  if (stream.empty() || stream.front() == CaptureSilence || stream.back() == CaptureSilence) {
    throw std::invalid_argument("the stream must begin and end off the centre line");
  }
  CaptureMatch match{CaptureMatch::Exact, 0, 0, ""};
  while (match.start < capture.size() && capture[match.start] == CaptureSilence) ++match.start;
  // Appends, so gaps found earlier stay listed before the failure.
  auto differs = [&match](std::string text) {
    match.kind = CaptureMatch::Differs;
    match.text += text;
    return match;
  };
  size_t at = match.start;
  for (size_t i = 0; i < stream.size();) {
    if (at >= capture.size()) {
      return differs(Line("the capture ends after %zu of %zu samples", i, stream.size()));
    }
    // Compared before the test for silence, so the stream's own silent samples are no gap: for
    // stream 90 80 70 (hex) and capture 90 80 80 80 70, one 80 matches and two make a gap before
    // sample 2.
    if (capture[at] == stream[i]) {
      ++at;
      ++i;
      continue;
    }
    if (capture[at] != CaptureSilence) {
      return differs(Line("sample %zu of %zu (capture %zu) is 0x%02x, not 0x%02x", i, stream.size(),
                          at, capture[at], stream[i]));
    }
    // Silence where the stream has a level: a gap if the stream goes on
    // after it where it left off, which the next steps check.
    size_t resumed = at;
    while (resumed < capture.size() && capture[resumed] == CaptureSilence) ++resumed;
    match.text +=
        Line("%zu samples of silence before sample %zu (capture %zu)", resumed - at, i, at);
    ++match.gaps;
    at = resumed;
  }
  for (; at < capture.size(); ++at) {
    if (capture[at] != CaptureSilence) {
      return differs(Line("stray sample 0x%02x at %zu after the stream", capture[at], at));
    }
  }
  if (match.gaps > 0) match.kind = CaptureMatch::OnlyGaps;
  return match;
}
