#pragma once
// Finds the program's sample stream in a capture of a sound server's sink.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t CaptureSilence = 0x80;

struct CaptureMatch {
  // Exact: silence, the stream sample for sample, silence.
  // OnlyGaps: the whole stream in order, with runs of silence inside it, as a
  //   server plays when its client comes late.
  // Differs: samples lost, changed or added.
  enum Kind { Exact, OnlyGaps, Differs } kind;
  size_t start;      // the capture's sample at which the stream begins
  size_t gaps;       // runs of silence inside the stream
  std::string text;  // where it went wrong, one line each
};

// The stream must begin and end off the centre line, as every recording
// does; throws std::invalid_argument otherwise.
CaptureMatch MatchCapture(const std::vector<uint8_t>& capture, const std::vector<uint8_t>& stream);
