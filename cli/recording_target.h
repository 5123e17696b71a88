#pragma once
// Where a run on the way back takes its recording from and what it keeps of
// it: the live sound input (--record) or a recording kept in a file
// (--decode), into a CAS image, and the files in it with --extract.
#include <cstdint>
#include <string>

// The silence after the last block that ends a live recording.
constexpr uint32_t DefaultRecordSilenceMs = 5000;

struct RecordingTarget {
  std::string casPath;     // the CAS image made: --record OUT, or --decode's FILE
  std::string recording;   // --decode IN: the recording file; empty records live
  std::string extractDir;  // --extract DIR; empty writes no files
  bool force = false;      // --force: the CAS image and extracted files replace what is there
  uint32_t silenceMs = DefaultRecordSilenceMs;  // --record-silence SECONDS
  // --channel N: the channel of a recording file to read, from 1; 0 reads
  // every one and keeps the one read best.
  uint32_t channel = 0;
};
