/*
 * Builds a tape's signal as pieces that point into two stores: runs of equal pulses, and data
 * bytes with their bit timing. Each Lay function that adds signal first places a pending Stop,
 * then adds its runs or data, and moves the level and the running totals along, so that the next
 * call goes on from there. The layout's block and blockId must be set before the call, because the
 * pieces copy them. Data is counted here rather than spread out into pulses.
 */
#include "tsx/pulse_layout.h"

#include <bit>
#include <limits>

namespace {

constexpr int BitsPerByte = 8;
// A merge that would take a run's length or count past this starts a new run instead.
constexpr uint32_t LargestRunField = std::numeric_limits<uint32_t>::max();

PulseLevel Opposite(PulseLevel level) {
  return level == PulseLevel::Low ? PulseLevel::High : PulseLevel::Low;
}

// The level after count pulses from level on.
PulseLevel AfterPulses(PulseLevel level, uint64_t count) {
  return count % 2 == 0 ? level : Opposite(level);
}

void AddPiece(PulseLayout& layout, PieceKind kind, PieceRole role, uint64_t count, uint64_t first,
              uint32_t block, uint8_t blockId) {
  Tape& tape = *layout.tape;
  // The piece belongs to the newest file, so a block that names a file must add it to the tape
  // before laying its pulses.
  const auto file = static_cast<uint32_t>(tape.files.empty() ? 0 : tape.files.size() - 1);
  // A pause the listener asks for may begin only where the line is on the
  // centre already: anywhere else it would cut a signal in two.
  tape.pieces.push_back({kind, role, !layout.edgeOpen, file, count, first, block, blockId});
  tape.pieces.back().groupStart = layout.groupOpen;
  layout.groupOpen = false;
}

void AddPiece(PulseLayout& layout, PieceKind kind, PieceRole role, uint64_t count, uint64_t first) {
  AddPiece(layout, kind, role, count, first, layout.block, layout.blockId);
}

// Before any signal: the stop it follows.
void BeginSignal(PulseLayout& layout) {
  if (!layout.stopPending) return;
  // By now layout.block is the block about to sound, so the Stop takes the saved number and ID of
  // the block that asked for it.
  AddPiece(layout, PieceKind::Stop, PieceRole::Gap, 0, 0, layout.stopBlock, layout.stopBlockId);
  layout.stopPending = false;
}

// Joins the run to the one before where it goes on from it, in the Pulses
// piece of this block and role.
void AddRun(PulseLayout& layout, PulseRun run, PieceRole role) {
  Tape& tape = *layout.tape;
  TapePiece* piece = tape.pieces.empty() ? nullptr : &tape.pieces.back();
  if (piece == nullptr || piece->kind != PieceKind::Pulses || piece->role != role ||
      piece->imageBlock != layout.block || piece->first + piece->count != tape.pulses.size()) {
    AddPiece(layout, PieceKind::Pulses, role, 0, tape.pulses.size());
    // Adding a piece may have moved the vector's storage, so the pointer is taken again.
    piece = &tape.pieces.back();
  } else {
    PulseRun& last = tape.pulses.back();
    // Neighbouring stretches of centre line add their lengths: 100 ms and then 200 ms become one
    // run of 300 ms.
    if (run.level == PulseLevel::Centre && last.level == PulseLevel::Centre && last.count == 1 &&
        run.count == 1 && LargestRunField - last.tstates >= run.tstates) {
      last.tstates += run.tstates;
      return;
    }
    // Equal pulses join only if the levels still alternate: 3 pulses from Low play Low, High, Low,
    // so a run starting High makes them 4, while one starting Low must stay separate.
    if (run.level != PulseLevel::Centre && last.level != PulseLevel::Centre &&
        last.tstates == run.tstates && AfterPulses(last.level, last.count) == run.level &&
        LargestRunField - last.count >= run.count) {
      last.count += run.count;
      return;
    }
  }
  tape.pulses.push_back(run);
  ++piece->count;
}

// Ends the last pulse with its edge: the level it left, for a millisecond.
void CloseEdge(PulseLayout& layout) {
  // edgeOpen is left set for the caller to clear, so that a Gap piece begun here is not marked as
  // a place to pause.
  if (!layout.edgeOpen) return;
  AddRun(layout, {static_cast<uint32_t>(TStatesPerMillisecond), 1, layout.level}, PieceRole::Gap);
  layout.tstates += TStatesPerMillisecond;
}

// The bits the data sends, leading and trailing bits included.
struct BitCounts {
  uint64_t zeros = 0;
  uint64_t ones = 0;
};

// The first sent bits of a byte, in the order they are sent.
uint8_t SentMask(const PulseBits& bits, int sent) {
  // For 3 bits low is 0x07, which becomes 0xE0 when the most significant bit goes first.
  const unsigned low = (1u << sent) - 1;
  return static_cast<uint8_t>(bits.msbFirst ? low << (BitsPerByte - sent) : low);
}

BitCounts CountBits(const PulseBits& bits, const uint8_t* bytes) {
  BitCounts counts;
  // Every byte carries the same frame. With one leading 0 and two trailing 1s, the byte 0x41 gives
  // 2 + 2 ones and 6 + 1 zeros, 11 bits in all.
  const uint64_t frameOnes = uint64_t{bits.leadingBits} * bits.leadingValue +
                             uint64_t{bits.trailingBits} * bits.trailingValue;
  const uint64_t frameBits = uint64_t{bits.leadingBits} + bits.trailingBits;
  for (uint64_t i = 0; i < bits.byteCount; ++i) {
    const int sent = i + 1 == bits.byteCount ? bits.lastByteBits : BitsPerByte;
    const auto ones =
        static_cast<uint64_t>(std::popcount(static_cast<uint8_t>(bytes[i] & SentMask(bits, sent))));
    counts.ones += ones + frameOnes;
    counts.zeros += static_cast<uint64_t>(sent) - ones + frameBits - frameOnes;
  }
  return counts;
}

// The value of the last bit sent.
int LastBitSent(const PulseBits& bits, const uint8_t* bytes) {
  const uint8_t last = bytes[bits.byteCount - 1];
  // Needs at least one bit sent from the last byte. With 3 bits sent, the last is bit 5 when the
  // most significant goes first, otherwise bit 2.
  const int place = bits.msbFirst ? BitsPerByte - bits.lastByteBits : bits.lastByteBits - 1;
  return (last >> place) & 1;
}

}  // namespace

void LayPulses(PulseLayout& layout, uint32_t tstates, uint32_t count, PieceRole role) {
  if (count == 0) return;
  // Takes no time, so it neither brings out a pending Stop nor opens an edge.
  if (tstates == 0) {
    layout.level = AfterPulses(layout.level, count);
    return;
  }
  BeginSignal(layout);
  AddRun(layout, {tstates, count, layout.level}, role);
  layout.level = AfterPulses(layout.level, count);
  layout.edgeOpen = true;
  layout.tstates += uint64_t{tstates} * count;
}

void LayPulseData(PulseLayout& layout, PulseBits bits, PieceRole role) {
  const bool framed = bits.leadingBits != 0 || bits.trailingBits != 0;
  // A last byte that sends no bit is no byte at all.
  if (bits.byteCount > 0 && bits.lastByteBits == 0 && !framed) {
    --bits.byteCount;
    bits.lastByteBits = BitsPerByte;
  }
  if (bits.byteCount == 0) return;
  const uint8_t* bytes = layout.tape->bytes.data() + bits.firstByte;
  const BitCounts counts = CountBits(bits, bytes);
  const auto bitTStates = [&bits](int bit) -> uint64_t {
    return bits.direct ? bits.pulseTStates[0]
                       : uint64_t{bits.pulsesPerBit[bit]} * bits.pulseTStates[bit];
  };
  const uint64_t tstates = counts.zeros * bitTStates(0) + counts.ones * bitTStates(1);
  const uint64_t pulses =
      bits.direct ? counts.zeros + counts.ones
                  : counts.zeros * bits.pulsesPerBit[0] + counts.ones * bits.pulsesPerBit[1];
  // A direct recording's bits are levels themselves, so the last one sets the level; other data
  // flips it once per pulse, and only an odd total changes it.
  const PulseLevel after =
      bits.direct ? (LastBitSent(bits, bytes) != 0 ? PulseLevel::High : PulseLevel::Low)
                  : AfterPulses(layout.level, pulses);
  if (tstates == 0) {
    layout.level = after;
    return;
  }
  BeginSignal(layout);
  layout.tstates += tstates;
  layout.dataPulses += pulses;
  // Stored before the level moves on, since the data's first pulse starts from here.
  bits.firstLevel = layout.level;
  bits.tstates = tstates;
  AddPiece(layout, PieceKind::PulseData, role, bits.byteCount, layout.tape->pulseData.size());
  layout.tape->pulseData.push_back(bits);
  layout.level = after;
  layout.edgeOpen = true;
}

void LayPause(PulseLayout& layout, uint32_t milliseconds) {
  if (milliseconds == 0) return;
  BeginSignal(layout);
  const bool edge = layout.edgeOpen;
  CloseEdge(layout);
  // The closing edge has used up one millisecond, so a pause of 1 ms after a signal adds no centre
  // line.
  const uint64_t centre = (milliseconds - (edge ? 1 : 0)) * TStatesPerMillisecond;
  if (centre > 0) {
    AddRun(layout, {static_cast<uint32_t>(centre), 1, PulseLevel::Centre}, PieceRole::Gap);
  }
  layout.tstates += centre;
  layout.level = PulseLevel::Low;
  layout.edgeOpen = false;
}

void LayStop(PulseLayout& layout) {
  // A pause laid earlier counts as well, since it adds T-states. Repeated stops with no signal
  // between them leave one Stop piece, with the last one's block, and a stop that nothing follows
  // leaves none.
  if (layout.tstates == 0) return;
  CloseEdge(layout);
  layout.level = PulseLevel::Low;
  layout.edgeOpen = false;
  layout.stopPending = true;
  layout.stopBlock = layout.block;
  layout.stopBlockId = layout.blockId;
}

bool WithinImageLimits(const PulseLayout& layout) {
  const Tape& tape = *layout.tape;
  return tape.pieces.size() <= LargestImagePieces && tape.pulses.size() <= LargestImageRuns &&
         layout.tstates <= LongestImageTStates && layout.work <= LargestImageWork &&
         layout.dataPulses <= LargestImageDataPulses;
}
