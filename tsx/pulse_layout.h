#pragma once
// Lays a tape image's pulse-timed signal into a Tape, keeping the level by
// the image format's rules: the tape starts Low; a pulse plays at the current
// level, which then flips, so that the next pulse makes an edge; a pulse of
// no length only flips it; a pause holds the current level for its first
// millisecond (the edge that ends the last pulse), then the centre line, and
// leaves the level Low; a pause of 0 is nothing at all.
#include <cstdint>

#include "tape/tstates.h"
#include "tape/tape.h"

// What one image may lay out, loops included, so that memory and the time
// taken stay bounded: pieces, runs, length, bytes of blocks read (a loop's
// blocks count again on every pass), and the pulses of data. A run of equal
// pulses costs no more than the samples it gives, however many it holds;
// data is made pulse by pulse (a direct recording's bits counting as
// pulses), so its pulses are bounded instead: 2^27, more than three hours
// of MSX data at 2400 baud, or 50 minutes of a direct recording at 44100 Hz,
// and well under a second of CPU.
constexpr uint64_t LargestImagePieces = 1u << 20;
constexpr uint64_t LargestImageRuns = 1u << 22;
constexpr uint64_t LongestImageHours = 3;  // longer than both sides of any cassette
constexpr uint64_t SecondsPerHour = 3600;
constexpr uint64_t LongestImageTStates = LongestImageHours * SecondsPerHour * TStatesPerSecond;
constexpr uint64_t LargestImageWork = 1u << 28;
// A block read counts as this many bytes besides its own: reading one costs
// far more than a byte of it, and blocks of no length, looped, would
// otherwise take seconds within the limit. Twice as many reads as pieces
// fit, so no image that the pieces allow is refused by this.
constexpr uint64_t BlockReadWork = LargestImageWork / LargestImagePieces / 2;
constexpr uint64_t LargestImageDataPulses = 1u << 27;

struct PulseLayout {
  Tape* tape;
  uint32_t block = 0;  // the image block being laid out, from 1
  uint8_t blockId = 0;
  PulseLevel level = PulseLevel::Low;  // the next pulse's
  bool edgeOpen = false;               // signal has played since the line was last on the centre
  bool stopPending = false;            // a Stop piece goes before the next signal
  uint32_t stopBlock = 0;              // the block that stopped the tape, and its ID
  uint8_t stopBlockId = 0;
  bool groupOpen = false;   // a group has begun and the next piece is its first
  uint64_t tstates = 0;     // laid out so far
  uint64_t work = 0;        // blocks and their bytes read so far, counted by the reader
  uint64_t dataPulses = 0;  // of the data laid out so far
};

// count pulses of tstates each.
void LayPulses(PulseLayout& layout, uint32_t tstates, uint32_t count, PieceRole role);

// The bytes of bits as pulses; their first level is the layout's.
void LayPulseData(PulseLayout& layout, PulseBits bits, PieceRole role);

void LayPause(PulseLayout& layout, uint32_t milliseconds);

// The tape stops: the last pulse is ended as a pause ends it, and the Stop
// piece goes before whatever plays next. Nothing stops before any signal.
void LayStop(PulseLayout& layout);

// Whether what is laid out so far is within the limits above. One block adds
// at most a few pieces and runs: checked after each, and the block that went
// beyond is taken back.
bool WithinImageLimits(const PulseLayout& layout);
