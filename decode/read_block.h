#pragma once
// One block as read back from a recording: the bytes that followed one
// header tone, and what the reading found out about them. A doubtful block
// is kept as read, never dropped or patched: the user decides.
#include <cstdint>
#include <vector>

struct ReadBlock {
  std::vector<uint8_t> bytes;
  uint64_t toneStart = 0;   // the sample its header tone began at
  uint64_t dataStart = 0;   // the first sample of its first byte
  uint64_t end = 0;         // the sample after its last byte
  uint32_t toneCycles = 0;  // cycles of the header tone
  double baud = 0;          // bits per second, from the tone: a 1-bit is two of its cycles
  // The signal's polarity is the opposite of what the program itself plays
  // without --invert.
  bool inverted = false;
  // 0 to 100: how far from the edge of the bit window its worst bits fell
  // (100: every bit in the middle of its window).
  uint8_t quality = 0;
  uint32_t edgeBytes = 0;    // bytes with a bit read at the edge of the window
  uint32_t frameErrors = 0;  // bytes whose start bit or stop bits were wrong
  bool cut = false;          // the recording ended, or lost samples, inside it
  bool Doubtful() const { return edgeBytes != 0 || frameErrors != 0 || cut; }
};
