#include "synth/bit_writer.h"

#include <array>
#include <cstring>

#include "synth/signal_settings.h"

namespace {

constexpr uint8_t CentreLevel = 128;  // the centre line of unsigned 8-bit PCM

// A 0-bit is one cycle of two half segments, a 1-bit two cycles of quarter
// segments; every cycle is a High segment, then a Low one.
constexpr double HalfSegment = 0.5;
constexpr double QuarterSegment = 0.25;
constexpr int ZeroBitCycles = 1;
constexpr int OneBitCycles = 2;
constexpr uint64_t QuartersPerBit = 4;  // a bit's length, whatever its value

// The frame: start bit 0, eight data bits, two stop bits 1.
constexpr int DataBits = 8;
constexpr int StopBits = 2;
constexpr int FrameBits = 1 + DataBits + StopBits;

// A segment emits its level while at least this much is carried; the last
// whole sample goes to the transition sample.
constexpr float RunThreshold = 2.0f;
constexpr double SampleSpent = 1.0;

// Below 2^24 every carried value minus 1.0 is exact in single precision, so
// the samples of a run can be counted instead of stepped through.
constexpr float ExactCountLimit = 16777216.0f;

// The levels of one call and the segment lengths of its settings. With the
// polarity inverted, High is the level below the centre line: the swing turns
// sign, and since each transition sample is a whole-number step truncated
// toward zero from one level towards the other, every sample of the inverted
// waveform is 256 minus the normal one.
struct Signal {
  uint8_t high;
  uint8_t low;
  double quarter;  // samples in a quarter segment
};

Signal SignalOf(const SignalSettings& settings) {
  const int swing = settings.inverted ? -settings.volume : settings.volume;
  return {static_cast<uint8_t>(CentreLevel + swing), static_cast<uint8_t>(CentreLevel - swing),
          static_cast<double>(settings.rate) / settings.baud * QuarterSegment};
}

// The transition sample after a segment at level, towards next, with carry
// left: level - next is the span after a High segment and minus the span
// after a Low one, so the step moves away from next in both cases.
inline uint8_t TransitionSample(uint8_t level, uint8_t next, float carry) {
  const int step = static_cast<int>((level - next) * static_cast<double>(carry));
  return static_cast<uint8_t>(next + step);
}

// --- any setting: the algorithm step by step, straight into the target ---

// Rounds to single precision, as every store of the carry does.
inline float Stored(double value) { return static_cast<float>(value); }

// The samples a segment emits at its level before its transition sample;
// leaves the carry as the transition sample finds it.
uint64_t SegmentRun(float& carry, double length) {
  carry = Stored(carry + length);
  if (carry >= RunThreshold && carry < ExactCountLimit) {
    // The loop would emit trunc(carry) - 1 samples, subtracting as many exact
    // ones; do both at once.
    const int32_t run = static_cast<int32_t>(carry) - 1;
    carry = Stored(static_cast<double>(carry) - run);
    return static_cast<uint64_t>(run);
  }
  uint64_t run = 0;
  for (; carry >= RunThreshold; ++run) carry = Stored(carry - SampleSpent);
  return run;
}

uint8_t* WriteSegment(uint8_t* out, float& carry, uint8_t level, uint8_t next, double length) {
  const uint64_t run = SegmentRun(carry, length);
  std::memset(out, level, run);
  out += run;
  carry = Stored(carry - SampleSpent);
  *out++ = TransitionSample(level, next, carry);
  return out;
}

double SegmentLength(const Signal& signal, int bit) {
  return bit == 0 ? signal.quarter * (HalfSegment / QuarterSegment) : signal.quarter;
}

int CyclesOf(int bit) { return bit == 0 ? ZeroBitCycles : OneBitCycles; }

void WriteBitStepwise(AppendTarget& target, const Signal& signal, float& carry, int bit) {
  const double length = SegmentLength(signal, bit);
  uint8_t* const start = target.data + target.length;
  uint8_t* out = start;
  for (int i = 0, cycles = CyclesOf(bit); i < cycles; ++i) {
    out = WriteSegment(out, carry, signal.high, signal.low, length);
    out = WriteSegment(out, carry, signal.low, signal.high, length);
  }
  target.length += static_cast<uint32_t>(out - start);
}

// The samples WriteBitStepwise appends, with the carry moved on alike.
uint64_t CountBitStepwise(const Signal& signal, float& carry, int bit) {
  const double length = SegmentLength(signal, bit);
  uint64_t samples = 0;
  for (int segment = 0, segments = 2 * CyclesOf(bit); segment < segments; ++segment) {
    samples += SegmentRun(carry, length) + 1;
    carry = Stored(carry - SampleSpent);
  }
  return samples;
}

// --- the usual settings: the same values in exact fixed point ---
//
// When the segment lengths and the carry are whole multiples of 2^-16 and
// every segment is 1 to 255 samples long, every value that the algorithm
// stores is such a multiple in [0, 256): exact in double and in single
// precision, so no store ever rounds. A segment then yields floor(carry +
// length) samples and carries the fraction, and 32-bit integers in units of
// 2^-16 compute both without error, in a short dependency chain. 48000 and
// 44100 Hz at the standard baud rates qualify; anything else goes stepwise.

constexpr int GridBits = 16;
constexpr uint32_t GridUnit = 1u << GridBits;  // 1.0 on the grid
constexpr uint32_t GridFraction = GridUnit - 1;
constexpr double ShortestGridSegment = 1.0;   // the carry then never goes negative
constexpr double LongestGridSegment = 255.0;  // carry + length stays below 2^8
constexpr int LongestGridBit = 2 * static_cast<int>(LongestGridSegment) + 1;

// Runs are filled in whole blocks that may reach past their end, into the
// samples written next or into the slack of the scratch area; the target
// receives only the samples. Most runs are 0 to 20 samples, where one or two
// fixed-size copies beat memset by about half (measured).
constexpr int FillBlock = 16;
constexpr int FrameScratchSize = FrameBits * LongestGridBit + FillBlock;
constexpr int BitScratchSize = LongestGridBit + FillBlock;

using Block = std::array<uint8_t, FillBlock>;

struct GridSignal {
  Block highBlock;
  Block lowBlock;
  uint8_t high;
  uint8_t low;
  uint32_t quarter;  // on the grid
  uint32_t half;
};

// Whether the settings and the carry allow the fixed-point form; if so, fills
// in grid and gridCarry.
bool OnGrid(const Signal& signal, float carry, GridSignal& grid, uint32_t& gridCarry) {
  const double quarter = signal.quarter * GridUnit;
  const double half = quarter * (HalfSegment / QuarterSegment);
  const float scaledCarry = carry * GridUnit;  // exact: a power of two
  if (!(signal.quarter >= ShortestGridSegment && half <= LongestGridSegment * GridUnit &&
        quarter == static_cast<uint32_t>(quarter) && carry >= 0.0f && carry < 1.0f &&
        scaledCarry == static_cast<uint32_t>(scaledCarry))) {
    return false;
  }
  grid.highBlock.fill(signal.high);
  grid.lowBlock.fill(signal.low);
  grid.high = signal.high;
  grid.low = signal.low;
  grid.quarter = static_cast<uint32_t>(quarter);
  grid.half = static_cast<uint32_t>(half);
  gridCarry = static_cast<uint32_t>(scaledCarry);
  return true;
}

inline uint8_t* GridSegment(uint8_t* out, uint32_t& carry, uint32_t length, const Block& block,
                            uint8_t level, uint8_t next) {
  const uint32_t sum = carry + length;
  const uint32_t run = (sum >> GridBits) - 1;
  carry = sum & GridFraction;
  // The first block unconditionally: which runs are empty depends on the bits.
  std::memcpy(out, block.data(), FillBlock);
  for (uint32_t filled = FillBlock; filled < run; filled += FillBlock) {
    std::memcpy(out + filled, block.data(), FillBlock);
  }
  out += run;
  // Integer division truncates toward zero, as the conversion of the real does.
  const int step = (level - next) * static_cast<int>(carry) / static_cast<int>(GridUnit);
  *out++ = static_cast<uint8_t>(next + step);
  return out;
}

inline uint8_t* GridBit(uint8_t* out, uint32_t& carry, const GridSignal& grid, int bit) {
  const uint32_t length = bit == 0 ? grid.half : grid.quarter;
  for (int i = 0, cycles = bit == 0 ? ZeroBitCycles : OneBitCycles; i < cycles; ++i) {
    out = GridSegment(out, carry, length, grid.highBlock, grid.high, grid.low);
    out = GridSegment(out, carry, length, grid.lowBlock, grid.low, grid.high);
  }
  return out;
}

float CarryOffGrid(uint32_t carry) {
  return static_cast<float>(carry) / GridUnit;  // exact: fewer than 24 bits
}

// Appends what the scratch area holds up to end, in one copy, and stores the
// carry.
void Deliver(AppendTarget& target, const uint8_t* scratch, const uint8_t* end, uint32_t carry,
             float& phaseCarry) {
  const auto count = static_cast<uint32_t>(end - scratch);
  std::memcpy(target.data + target.length, scratch, count);
  target.length += count;
  phaseCarry = CarryOffGrid(carry);
}

// On the grid every bit, a 0 (two halves) or a 1 (four quarters), is four
// quarters long, and each segment yields the whole samples of carry plus
// length: so the samples of any run of bits are the whole samples of the
// carry plus all their lengths, and the carry what is left.
uint64_t CountGridBits(const GridSignal& grid, uint32_t gridCarry, uint64_t bits,
                       float& phaseCarry) {
  const uint64_t sum = gridCarry + bits * (uint64_t{grid.quarter} * QuartersPerBit);
  phaseCarry = CarryOffGrid(static_cast<uint32_t>(sum & GridFraction));
  return sum >> GridBits;
}

// The samples of a row of bits, each the bit(i) of i, as WriteBit would
// make them one by one.
template <typename BitAt>
uint64_t CountBits(const SignalSettings& settings, float& carry, uint64_t bits, BitAt bitAt) {
  const Signal signal = SignalOf(settings);
  uint64_t samples = 0;
  for (uint64_t i = 0; i < bits; ++i) {
    GridSignal grid;
    uint32_t gridCarry;
    // Once on the grid a carry stays on it: the rest in one step.
    if (OnGrid(signal, carry, grid, gridCarry)) {
      return samples + CountGridBits(grid, gridCarry, bits - i, carry);
    }
    samples += CountBitStepwise(signal, carry, bitAt(i));
  }
  return samples;
}

}  // namespace

void WriteBit(AppendTarget& target, const SignalSettings& settings, float& carry, int bit) {
  const Signal signal = SignalOf(settings);
  GridSignal grid;
  uint32_t gridCarry;
  if (!OnGrid(signal, carry, grid, gridCarry)) {
    WriteBitStepwise(target, signal, carry, bit);
    return;
  }
  uint8_t scratch[BitScratchSize];
  const uint8_t* const end = GridBit(scratch, gridCarry, grid, bit);
  Deliver(target, scratch, end, gridCarry, carry);
}

void WriteByteFrame(AppendTarget& target, const SignalSettings& settings, float& carry,
                    uint8_t byte) {
  const Signal signal = SignalOf(settings);
  GridSignal grid;
  uint32_t gridCarry;
  if (!OnGrid(signal, carry, grid, gridCarry)) {
    WriteBit(target, settings, carry, 0);
    for (int i = 0; i < DataBits; ++i) WriteBit(target, settings, carry, (byte >> i) & 1);
    for (int i = 0; i < StopBits; ++i) WriteBit(target, settings, carry, 1);
    return;
  }
  // The same eleven bits, with the settings read once and one copy.
  uint8_t scratch[FrameScratchSize];
  uint8_t* out = GridBit(scratch, gridCarry, grid, 0);
  for (int i = 0; i < DataBits; ++i) out = GridBit(out, gridCarry, grid, (byte >> i) & 1);
  for (int i = 0; i < StopBits; ++i) out = GridBit(out, gridCarry, grid, 1);
  Deliver(target, scratch, out, gridCarry, carry);
}

uint64_t CountOneBits(const SignalSettings& settings, float& carry, uint64_t bits) {
  return CountBits(settings, carry, bits, [](uint64_t) { return 1; });
}

uint64_t CountByteFrames(const SignalSettings& settings, float& carry, const uint8_t* bytes,
                         uint64_t count) {
  return CountBits(settings, carry, count * FrameBits, [bytes](uint64_t i) {
    const uint64_t at = i % FrameBits;
    if (at == 0) return 0;        // the start bit
    if (at > DataBits) return 1;  // the stop bits
    return (bytes[i / FrameBits] >> (at - 1)) & 1;
  });
}

uint64_t CountBareBits(const SignalSettings& settings, float& carry, const uint8_t* bytes,
                       uint64_t count) {
  return CountBits(settings, carry, count * DataBits, [bytes](uint64_t i) {
    return (bytes[i / DataBits] >> (DataBits - 1 - i % DataBits)) & 1;
  });
}
