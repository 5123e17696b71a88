#include "decode/tape_reader.h"

#include <algorithm>
#include <cmath>

namespace {

// A half cycle this many of the tone's cycles long, straight after a
// locked tone, is the first half of a start bit (nominally one cycle).
constexpr double StartHalfShortest = 0.75;
constexpr double StartHalfLongest = 1.3;
// Inside a block the threshold stays above its share of this fraction of
// the tone's level, so noise in the pause after it makes no bytes.
constexpr float BlockLevelHeld = 0.8f;
// Between bytes, a signal fallen below this share of its presence at the
// block's start has stopped: what follows is noise in the pause.
constexpr float PresenceKept = 0.5f;
// A byte read this close to the 0/1 line (0 on it, 1 at the nominal
// length) is doubtful.
constexpr double EdgeMargin = 0.3;
// The bits of a byte begun that may be noise rather than a byte cut off.
constexpr int StartBitOnly = 1;
// A block that seemed to end waits this long before it is done: a signal
// back within it, with no tone, was a gap in the block.
constexpr double SettlingSeconds = 0.2;
constexpr double FullQuality = 100.0;
constexpr double CyclesPerBaud = 2.0;  // a 1-bit is two tone cycles

uint64_t SampleAfter(double time) { return time <= 0 ? 0 : static_cast<uint64_t>(std::ceil(time)); }
uint64_t SampleAt(double time) { return time <= 0 ? 0 : static_cast<uint64_t>(std::llround(time)); }

}  // namespace

TapeReader::TapeReader(uint32_t sampleRate)
    : sampleRate_(sampleRate), edges_(sampleRate), tone_(sampleRate) {}

void TapeReader::Feed(std::span<const float> samples) {
  SignalEdge edge;
  for (const float sample : samples) {
    const uint64_t index = fed_++;
    if (edges_.Step(sample, index, edge)) TakeEdge(edge);
    if (inBlock_ && framer_.Overdue(static_cast<double>(index))) EndBlock(false);
    if (isSettling_ && static_cast<double>(index) > settledAt_) Settle();
  }
}

void TapeReader::TakeEdge(const SignalEdge& edge) {
  const double start = lastEdge_;
  const double half = edge.time - start;
  lastEdge_ = edge.time;
  if (!haveEdge_) {
    haveEdge_ = true;
    return;
  }
  if (inBlock_) {
    if (edge.rising == cyclesRising_) {
      TakeCycle(edge.time);
    } else {
      middle_ = edge.time;
    }
    tone_.Take(start, half);  // a tone after the block is counted from its start
    return;
  }
  // After the block's last cycle has died away: the signal's going on.
  if (isSettling_ && !tone_.Heard() &&
      start > static_cast<double>(settling_.end) + settlingCycle_ &&
      half > StartHalfShortest * settlingCycle_ && half < StartHalfLongest * settlingCycle_ &&
      edges_.Presence() >= PresenceKept * blockPresence_) {
    ++settling_.frameErrors;  // bits of the block's strength, no tone: its signal had a gap
    Settle();
  }
  const double cycle = tone_.CycleLength();
  if (tone_.Locked() && half > StartHalfShortest * cycle && half < StartHalfLongest * cycle) {
    // The edge before this half began the start bit, and with it a cycle.
    BeginBlock(start, edge);
    return;
  }
  tone_.Take(start, half);
}

void TapeReader::BeginBlock(double start, const SignalEdge& middle) {
  const bool rising = !middle.rising;
  middle_ = middle.time;
  const double cycle = tone_.CycleLength();
  block_ = {};
  block_.toneStart = SampleAt(tone_.Start());
  block_.dataStart = SampleAt(start);
  block_.end = block_.dataStart;
  block_.toneCycles = tone_.Cycles();
  block_.baud = sampleRate_ / cycle / CyclesPerBaud;
  // What this program plays starts every cycle with its high half.
  block_.inverted = !rising;
  cyclesRising_ = rising;
  worstMargin_ = 1;
  inBlock_ = true;
  framer_.Begin(cycle, start);
  edges_.HoldAbove(BlockLevelHeld * edges_.Level());
  blockPresence_ = edges_.Presence();
  tone_.Reset();
}

void TapeReader::TakeCycle(double edge) {
  if (edges_.Presence() < PresenceKept * blockPresence_) {
    EndBlock(false);
    return;
  }
  const ByteFramer::Result result = framer_.Cycle(middle_, edge);
  switch (result) {
    case ByteFramer::Result::None:
      return;
    case ByteFramer::Result::Byte: {
      const ByteFramer::Frame& frame = framer_.Take();
      block_.bytes.push_back(frame.byte);
      if (frame.frameError) ++block_.frameErrors;
      if (frame.margin < EdgeMargin) ++block_.edgeBytes;
      worstMargin_ = std::min(worstMargin_, frame.margin);
      block_.end = SampleAfter(frame.end);
      return;
    }
    case ByteFramer::Result::Broken:  // counted as the byte it was inside
    case ByteFramer::Result::End:
      break;
  }
  EndBlock(false);
}

void TapeReader::EndBlock(bool cut) {
  if (!inBlock_) return;
  inBlock_ = false;
  edges_.Release();
  // A byte begun and not finished; a start bit alone, though, is as likely
  // noise at the edge of the pause.
  if (!cut && framer_.BitsInByte() > StartBitOnly) ++block_.frameErrors;
  block_.cut = cut;
  // A locked tone and a start bit, then nothing: no block was read.
  if (block_.bytes.empty() && !block_.Doubtful()) return;
  block_.quality = static_cast<uint8_t>(std::lround(FullQuality * worstMargin_));
  if (block_.bytes.empty()) block_.quality = 0;
  Settle();
  settling_ = std::move(block_);
  block_ = {};
  isSettling_ = true;
  settledAt_ = static_cast<double>(settling_.end) + SettlingSeconds * sampleRate_;
  settlingCycle_ = framer_.CycleLength();
  if (cut) Settle();
}

void TapeReader::Settle() {
  if (!isSettling_) return;
  isSettling_ = false;
  done_.push_back(std::move(settling_));
  settling_ = {};
}

void TapeReader::Finish() {
  // A recording may end right after a block's last byte, as a WAV file made
  // of a tape does: only a byte begun and not finished makes the block cut.
  // One cut between two bytes reads as a block that ended; the structure
  // of its file tells the rest.
  EndBlock(framer_.BitsInByte() > StartBitOnly);
  Settle();
  tone_.Reset();
}

void TapeReader::Lost() {
  EndBlock(true);
  Settle();
  tone_.Reset();
  haveEdge_ = false;  // the time since the last edge holds samples never seen
}

std::vector<ReadBlock> TapeReader::TakeBlocks() {
  std::vector<ReadBlock> blocks;
  blocks.swap(done_);
  return blocks;
}

TapeReader::Phase TapeReader::CurrentPhase() const {
  if (inBlock_) return Phase::Block;
  return tone_.Locked() ? Phase::Tone : Phase::Waiting;
}

size_t TapeReader::BytesInBlock() const { return inBlock_ ? block_.bytes.size() : 0; }

uint64_t TapeReader::SamplesFed() const { return fed_; }
