#include "decode/byte_framer.h"

#include <algorithm>
#include <cmath>

namespace {

// In short cycles: a 1-bit's cycle is 1, a 0-bit's 2, the line between
// them halfway.
constexpr double ZeroOneLine = 1.5;
constexpr double LineToNominal = 0.5;
// Cycles outside these are no part of a bit: a pause, a click, noise.
constexpr double ShortestCycle = 0.5;
constexpr double LongestCycle = 2.5;
// Each half of a cycle, in half short cycles, must lie on its cycle's side
// of the same line: a 1-bit that lost a half, or a 0-bit split by a click,
// can make a cycle of the other kind's length, never halves of it. The
// same line as the cycles', half a short half from either kind, leaves
// room for the unequal halves of a coupling's tilt.
constexpr double HalvesPerCycle = 2.0;
// More 1-bits than this between frames: no more bytes, a tone.
constexpr uint32_t MostIdleCycles = 32;

constexpr int DataBits = 8;
constexpr int LastStopBit = 10;
constexpr int FrameBits = 11;
constexpr double CyclesPerBit = 2.0;
// The window follows the tape's speed through a long block, slowly, from
// bits that are plausibly whole.
constexpr double SpeedWeight = 1.0 / 64;
constexpr double SpeedTolerance = 0.15;

}  // namespace

void ByteFramer::Begin(double toneCycle, double start) {
  cycle_ = toneCycle;
  overdue_ = LongestCycle * toneCycle;
  lastEdge_ = start;
  bit_ = Idle;
  halfOne_ = false;
  idleCycles_ = 0;
  awaitingTail_ = false;
  tailMissing_ = false;
}

void ByteFramer::StartByte(bool extraOnes, double start) {
  bit_ = 0;
  bits_ = 0;
  startWrong_ = extraOnes || tailMissing_;
  tailMissing_ = false;
  stopWrong_ = false;
  worst_ = 1;
  bitStart_ = start;
  halfOne_ = false;
}

void ByteFramer::Bit(int value, double margin) {
  worst_ = std::min(worst_, margin);
  if (bit_ == 0) {
    startWrong_ = startWrong_ || value != 0;
  } else if (bit_ <= DataBits) {
    bits_ = static_cast<uint16_t>(bits_ | value << (bit_ - 1));
  } else {
    stopWrong_ = stopWrong_ || value != 1;
  }
  ++bit_;
}

bool ByteFramer::HalfFits(double half, bool isLong) const {
  const double ratio = HalvesPerCycle * half / cycle_;
  return isLong ? ratio > ZeroOneLine && ratio <= LongestCycle
                : ratio >= ShortestCycle && ratio <= ZeroOneLine;
}

ByteFramer::Result ByteFramer::Cycle(double middle, double edge) {
  const double length = edge - lastEdge_;
  const double start = lastEdge_;
  lastEdge_ = edge;
  const double ratio = length / cycle_;
  if (ratio < ShortestCycle || ratio > LongestCycle) {
    return bit_ == Idle ? Result::End : Result::Broken;
  }
  const bool isLong = ratio > ZeroOneLine;
  const bool halvesFit = HalfFits(middle - start, isLong) && HalfFits(edge - middle, isLong);
  const double margin =
      halvesFit ? std::min(1.0, std::abs(ratio - ZeroOneLine) / LineToNominal) : 0.0;
  if (awaitingTail_) {
    awaitingTail_ = false;
    if (!isLong) return Result::None;
    tailMissing_ = true;
  }
  if (bit_ == Idle) {
    if (!isLong) {
      return ++idleCycles_ > MostIdleCycles ? Result::End : Result::None;
    }
    StartByte(idleCycles_ != 0, start);
    idleCycles_ = 0;
  }
  const int before = bit_;
  if (isLong) {
    // After a first short cycle, a long one leaves the bit unreadable.
    Bit(0, halfOne_ ? 0.0 : margin);
    halfOne_ = false;
  } else if (halfOne_ || bit_ == LastStopBit) {
    // The last stop bit is taken at its first cycle: after the last byte
    // of a block the second may never end in an edge.
    Bit(1, halfOne_ ? std::min(margin, halfMargin_) : margin);
    awaitingTail_ = !halfOne_;
    halfOne_ = false;
  } else {
    halfOne_ = true;
    halfMargin_ = margin;
  }
  if (bit_ != before && !awaitingTail_) {
    const double bitHalf = (edge - bitStart_) / CyclesPerBit;
    if (std::abs(bitHalf - cycle_) < SpeedTolerance * cycle_)
      cycle_ += SpeedWeight * (bitHalf - cycle_);
    overdue_ = LongestCycle * cycle_;
    bitStart_ = edge;
  }
  if (bit_ < FrameBits) return Result::None;
  const double end = awaitingTail_ ? edge + cycle_ : edge;
  frame_ = {static_cast<uint8_t>(bits_), startWrong_ || stopWrong_, worst_, end};
  bit_ = Idle;
  idleCycles_ = 0;
  return Result::Byte;
}
