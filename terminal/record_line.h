#pragma once
// The line a live recording keeps on the terminal: the time, the input's
// level (so that its gain can be set before the MSX saves), what the reader
// is doing, and what it has found. ASCII only, as the progress line.
#include <cstdint>
#include <string>

enum class RecordPhase : uint8_t { Waiting, Tone, Block };

struct RecordView {
  uint64_t seconds = 0;  // recorded so far
  float peak = 0;        // the highest sample since the last line, 0 to 1
  RecordPhase phase = RecordPhase::Waiting;
  uint32_t blocks = 0;   // blocks complete
  uint64_t bytes = 0;    // their bytes and the bytes of the block being read
  std::string lastFile;  // the last file found: its name and kind; empty before one
};

// At most columns - 1 characters (0: unknown), cut at the end.
std::string FormatRecordLine(const RecordView& view, int columns);

// Seconds given to the millisecond, as the command line takes them: "5",
// "0.5", "1.25".
std::string SecondsText(uint32_t milliseconds);
