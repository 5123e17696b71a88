#pragma once
// Reads turbo blocks (tape/turbo_format.h) back from the signal, as our Z80
// reader does: it locks on a pilot and measures its short cycle, finds the
// mark (a half a whole short cycle long, whose direction tells the
// polarity), then times whole cycles between edges of the direction that
// begins a bit, a cycle longer than 11/8 of the short one a 1. A header
// whose check fails was no block: the search goes on. Fed in pieces of any
// size, as a live recording comes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "decode/signal_edges.h"
#include "decode/turbo_block.h"
#include "decode/turbo_pilot.h"

class TurboReader {
 public:
  explicit TurboReader(uint32_t sampleRate);

  // The next samples of one channel, from -1 to 1.
  void Feed(std::span<const float> samples);
  // The recording has ended: a block being read is closed, as cut.
  void Finish();
  // Samples were lost here: a block being read is closed, as cut, and the
  // reader waits for the next pilot.
  void Lost();

  // The blocks completed since the last call, in the order of the tape.
  std::vector<TurboBlock> TakeBlocks();
  bool InBlock() const { return phase_ == Phase::Bits; }

 private:
  enum class Phase { Searching, MarkLow, Bits };
  void TakeEdge(const SignalEdge& edge);
  void Search(double start, double half, const SignalEdge& edge);
  void TakeCycle(double edge);
  void TakeBit(bool one, double edge);
  void HeaderRead();
  void EndBlock(bool cut);
  void BackToSearching();

  uint32_t sampleRate_;
  SignalEdges edges_;
  TurboPilot pilot_;
  Phase phase_ = Phase::Searching;
  std::vector<TurboBlock> done_;
  TurboBlock block_;
  bool headerRead_ = false;
  std::vector<uint8_t> read_;  // the bytes so far: header, payload, check
  size_t expected_ = 0;        // of read_, once the header is in
  uint8_t byte_ = 0;
  int bits_ = 0;
  double shortCycle_ = 0;
  double cycleStart_ = 0;
  double dataStart_ = 0;      // where the header's first bit began
  bool cyclesRising_ = true;  // the direction of the edges that begin a bit
  uint64_t lastEnd_ = 0;      // of the last block reported
  bool haveEdge_ = false;
  double lastEdge_ = 0;
  uint64_t fed_ = 0;
};
