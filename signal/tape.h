#pragma once
// A recording laid out before it plays: the pieces of signal in order. Every
// input (a raw file in each mode, a tape image) becomes one Tape; the player
// renders it to the sound output or to a file, and a counting pass over the
// same Tape knows its length before the first sample.
#include <array>
#include <cstdint>
#include <vector>

enum class PieceKind : uint8_t {
  Tone,     // count units of ten 1-bits at BaudRate
  Silence,  // count units of the centre level, each ten whole bit times long
  Bytes,    // count byte frames, one unit each, of Tape::bytes from first on
  Hold,     // count milliseconds of the centre level
};

// What the listener hears a piece as.
enum class PieceRole : uint8_t { Header, Data, Gap };

struct TapePiece {
  PieceKind kind;
  PieceRole role;
  // A block of the tape begins here (its silence or its tone): the place
  // where a pause asked for may begin.
  bool blockStart;
  uint32_t file;   // index into Tape::files
  uint64_t count;  // units, byte frames or milliseconds, by kind
  uint64_t first;  // Bytes: index of the first byte in Tape::bytes
};

// One file on the tape, as the MSX names it.
struct TapeFile {
  std::array<uint8_t, 6> name;
};

// The name of a file that has none (standard input, blocks before any file
// header): six spaces, the MSX's blank name.
constexpr std::array<uint8_t, 6> BlankName = {' ', ' ', ' ', ' ', ' ', ' '};

struct Tape {
  std::vector<TapePiece> pieces;
  std::vector<uint8_t> bytes;   // what the Bytes pieces send
  std::vector<TapeFile> files;  // at least one once laid out
};

// Header tone lengths, in units of 1/1200 s at 1200 baud.
enum ToneKind { LongTone = 800, ShortTone = 200 };

// The gap before a block's short tone, in the same units.
constexpr int BlockGapLength = 100;

// Tone or silence units for a length in those units at the current BaudRate.
uint64_t UnitCount(int length);

// Builders; each new piece belongs to the last file added.
void AddFile(Tape& tape, const std::array<uint8_t, 6>& name);
void AddTone(Tape& tape, ToneKind kind, bool blockStart);
void AddBlockGap(Tape& tape);  // a silence of BlockGapLength; starts a block
void AddHold(Tape& tape, uint64_t milliseconds, bool blockStart);
// Bytes already in Tape::bytes, from first on; joined to the piece before
// when that one ends where these begin.
void AddStoredBytes(Tape& tape, uint64_t first, uint64_t count, PieceRole role);
// Bytes appended to Tape::bytes first.
void AddBytes(Tape& tape, const uint8_t* bytes, uint64_t count, PieceRole role);
void AddRepeatedByte(Tape& tape, uint8_t byte, uint64_t count, PieceRole role);
