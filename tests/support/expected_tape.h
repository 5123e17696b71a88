#pragma once
// The recording a file must give in each mode, built from the MSX's tape
// format alone: the oracle for recordings decoded by tests/tape_decoder.h.
#include <cstdint>
#include <string>
#include <vector>

#include "tape/tape_mode.h"
#include "tests/support/tape_decoder.h"

// The parts of a recording at the given rates, appended to tape: the long
// tone before a file header, the gap and tone before any later block, a
// pause of centre level.
struct ExpectedBlocks {
  int32_t baudRate;
  uint32_t sampleRate;
  ExpectedTape tape;
  void LongTone();
  void BlockStart(bool longTone);  // short tone unless asked
  void Pause(uint64_t milliseconds);
};

// The recording of a file without a disk header, whose name field is name
// (six bytes), at the given rates; a text with its line ends as the MSX
// reads them (an LF without a CR before it sent as CR LF).
std::vector<TapeEvent> ExpectedRecording(TapeMode mode, const std::vector<uint8_t>& file,
                                         const std::string& name, int32_t baudRate,
                                         uint32_t sampleRate);
