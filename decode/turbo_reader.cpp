#include "decode/turbo_reader.h"

#include <algorithm>
#include <cmath>

#include "tape/crc16.h"
#include "tape/turbo_format.h"

namespace {

// The mark's long half, in short cycles (nominally 1); a pilot's half is
// about 1/2, 2/3 at most (2 of a 3-sample cycle).
constexpr double MarkShortest = 0.82;
constexpr double MarkLongest = 1.4;
// The line between a 0 and a 1: 11/8 of the short cycle.
constexpr double OneLine = 11.0 / 8.0;
// Cycles outside these are no bit: a lost edge, a click, the signal gone.
// A dull line delays each edge by what came before it: a long cycle after
// short ones at 3 samples a short cycle is timed up to 7.
constexpr double ShortestCycle = 0.5;
constexpr double LongestCycle = 3.0;
constexpr int BitsPerByte = 8;
constexpr size_t LengthLowAt = 2, LengthHighAt = 3, CheckAt = 4;

// At 10000 bit/s a short cycle is 3 samples, its low half one: through a
// dull line it swings little, the more so after a long cycle, and mains
// hum moves it off the centre. A threshold at 7 % of the peak (noise 30 dB
// down stays well within it) and drift taken out below 250 Hz (well under
// the slowest long cycle's 2.3 kHz) read it; measured between 0.06 and
// 0.08, 220 and 300 Hz.
constexpr SignalEdges::Shape TurboShape = {250.0, 0.07f};

uint64_t SampleAt(double time) { return time <= 0 ? 0 : static_cast<uint64_t>(std::llround(time)); }

}  // namespace

TurboReader::TurboReader(uint32_t sampleRate)
    : sampleRate_(sampleRate), edges_(sampleRate, TurboShape), pilot_(sampleRate) {}

void TurboReader::Feed(std::span<const float> samples) {
  SignalEdge edge;
  for (const float sample : samples) {
    const uint64_t index = fed_++;
    if (edges_.Step(sample, index, edge)) TakeEdge(edge);
    if (phase_ != Phase::Searching &&
        static_cast<double>(index) - cycleStart_ > LongestCycle * shortCycle_) {
      EndBlock(true);
    }
  }
}

void TurboReader::TakeEdge(const SignalEdge& edge) {
  const double start = lastEdge_;
  const double half = edge.time - start;
  lastEdge_ = edge.time;
  if (!haveEdge_) {
    haveEdge_ = true;
    return;
  }
  switch (phase_) {
    case Phase::Searching:
      Search(start, half, edge);
      return;
    case Phase::MarkLow:
      // The mark's low half is a short cycle's; its end begins the first bit.
      if (half < MarkShortest * shortCycle_) {
        phase_ = Phase::Bits;
        cycleStart_ = edge.time;
        dataStart_ = edge.time;
      } else {
        BackToSearching();
      }
      pilot_.Take(start, half);
      return;
    case Phase::Bits:
      if (edge.rising == cyclesRising_) TakeCycle(edge.time);
      // Halves are counted from within the block on, so that the next
      // block's pilot, straight after it, locks.
      pilot_.Take(start, half);
      return;
  }
}

void TurboReader::Search(double start, double half, const SignalEdge& edge) {
  const double cycle = pilot_.Cycle();
  if (pilot_.Locked() && half > MarkShortest * cycle && half < MarkLongest * cycle) {
    block_ = {};
    // The run may have begun in the last short cycles of the block before.
    block_.start = std::max(SampleAt(pilot_.Start()), lastEnd_);
    // The half ended by this edge began with the direction that begins a
    // bit; the program plays each cycle's high half first.
    cyclesRising_ = !edge.rising;
    block_.inverted = !cyclesRising_;
    shortCycle_ = cycle;
    cycleStart_ = edge.time;  // overdue is timed from here until the first bit
    phase_ = Phase::MarkLow;
    headerRead_ = false;
    read_.clear();
    expected_ = TurboHeaderBytes;
    bits_ = 0;
    byte_ = 0;
    pilot_.Reset();
    return;
  }
  pilot_.Take(start, half);
}

void TurboReader::TakeCycle(double edge) {
  const double ratio = (edge - cycleStart_) / shortCycle_;
  cycleStart_ = edge;
  if (ratio < ShortestCycle || ratio > LongestCycle) {
    EndBlock(true);
    return;
  }
  TakeBit(ratio > OneLine, edge);
}

void TurboReader::TakeBit(bool one, double edge) {
  byte_ = static_cast<uint8_t>(byte_ << 1 | (one ? 1 : 0));
  if (++bits_ < BitsPerByte) return;
  read_.push_back(byte_);
  bits_ = 0;
  byte_ = 0;
  block_.end = SampleAt(edge);
  block_.bitsPerSecond = read_.size() * BitsPerByte * sampleRate_ / (edge - dataStart_);
  if (read_.size() < expected_) return;
  if (!headerRead_) {
    HeaderRead();
    return;
  }
  EndBlock(false);
}

void TurboReader::HeaderRead() {
  const uint8_t number = read_[0], flags = read_[1];
  const size_t length = read_[LengthLowAt] | static_cast<size_t>(read_[LengthHighAt])
                                                 << BitsPerByte;
  if (read_[CheckAt] != TurboHeaderCheck(number, flags, read_[LengthLowAt], read_[LengthHighAt]) ||
      number == 0 || length > TurboBlockBytes) {
    BackToSearching();
    return;
  }
  block_.number = number;
  block_.flags = flags;
  headerRead_ = true;
  expected_ = TurboHeaderBytes + length + TurboCheckBytes;
}

void TurboReader::EndBlock(bool cut) {
  if (phase_ == Phase::Searching) return;
  if (!headerRead_) {
    BackToSearching();
    return;
  }
  const size_t payloadEnd = std::min(read_.size(), expected_ - TurboCheckBytes);
  block_.payload.assign(read_.begin() + TurboHeaderBytes, read_.begin() + payloadEnd);
  block_.cut = cut;
  if (!cut) {
    const uint16_t crc = Crc16(read_.data(), payloadEnd);
    const uint16_t stored =
        static_cast<uint16_t>(read_[payloadEnd] << BitsPerByte | read_[payloadEnd + 1]);
    block_.crcGood = crc == stored;
  }
  lastEnd_ = block_.end;
  done_.push_back(std::move(block_));
  block_ = {};
  BackToSearching();
}

void TurboReader::BackToSearching() {
  phase_ = Phase::Searching;
  headerRead_ = false;
  read_.clear();
}

void TurboReader::Finish() { EndBlock(true); }

void TurboReader::Lost() {
  EndBlock(true);
  pilot_.Reset();
  haveEdge_ = false;  // the time since the last edge holds samples never seen
}

std::vector<TurboBlock> TurboReader::TakeBlocks() {
  std::vector<TurboBlock> blocks;
  blocks.swap(done_);
  return blocks;
}
