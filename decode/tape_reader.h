#pragma once
// Reads the MSX cassette signal back, as the MSX's BIOS does: it locks onto
// a header tone, sets its bit window from the tone's own cycles, and reads
// byte frames (a 0 start bit, eight bits low first, two 1 stop bits) until
// the signal stops. Fed in pieces of any size, as a live recording comes.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "decode/byte_framer.h"
#include "decode/read_block.h"
#include "decode/signal_edges.h"
#include "decode/tone_lock.h"

class TapeReader {
 public:
  explicit TapeReader(uint32_t sampleRate);

  // The next samples of one channel, from -1 to 1.
  void Feed(std::span<const float> samples);
  // The recording has ended: a block being read is closed, as cut.
  void Finish();
  // Samples were lost here (an input that fell behind): a block being read
  // is closed, as cut, and the reader waits for the next tone.
  void Lost();

  // The blocks completed since the last call, in the order of the tape.
  std::vector<ReadBlock> TakeBlocks();

  enum class Phase { Waiting, Tone, Block };
  Phase CurrentPhase() const;
  size_t BytesInBlock() const;  // of the block being read
  uint64_t SamplesFed() const;

 private:
  void TakeEdge(const SignalEdge& edge);
  void BeginBlock(double start, const SignalEdge& middle);
  void TakeCycle(double edge);
  void EndBlock(bool cut);
  void Settle();

  uint32_t sampleRate_;
  SignalEdges edges_;
  ToneLock tone_;
  ByteFramer framer_;
  std::vector<ReadBlock> done_;
  // A block that ended cleanly waits a moment before it is done: should
  // its signal go on, with no tone before it, it was broken off.
  ReadBlock settling_;
  bool isSettling_ = false;
  double settledAt_ = 0;
  double settlingCycle_ = 0;
  ReadBlock block_;
  bool inBlock_ = false;
  bool cyclesRising_ = false;  // the direction of the edges that begin the block's cycles
  double middle_ = 0;          // the last edge of the other direction
  double worstMargin_ = 1;
  float blockPresence_ = 0;  // the signal's presence as its block began
  bool haveEdge_ = false;
  double lastEdge_ = 0;
  uint64_t fed_ = 0;
};
