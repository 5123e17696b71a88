#pragma once
// A recording laid out before it plays: the pieces of signal in order. Every
// input (a raw file in each mode, a tape image) becomes one Tape; the player
// renders it to the sound output or to a file, and a counting pass over the
// same Tape knows its length before the first sample.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

enum class PieceKind : uint8_t {
  // Tones and silences keep their length in units of 1/1200 s (ToneKind,
  // BlockGapLength): the renderer makes as many units of its baud rate.
  Tone,     // units of ten 1-bits
  Silence,  // units of the centre level, each ten whole bit times long
  Bytes,    // count byte frames, one unit each, of Tape::bytes from first on
  Hold,     // count milliseconds of the centre level
  // Pulse-timed signal of a tape image, timed in T-states of its 3.5 MHz
  // clock rather than in bits at the baud rate:
  Pulses,     // count runs of Tape::pulses from first on
  PulseData,  // the data of Tape::pulseData[first] as pulses; count: its bytes
  Stop,       // the tape stops here: the listener restarts it, or it waits a while
  // Turbo blocks (tape/turbo_format.h), timed in whole samples of the rate
  // at Tape::turboSpeed:
  TurboPilot,  // count milliseconds of short cycles
  TurboMark,   // a high half a short cycle long, then a short cycle's low half
  TurboBytes,  // count bytes of Tape::bytes from first on, one cycle a bit
  // The setup check's signal (tape/check_signal.h), which changes speed
  // from part to part: its turbo pieces take their speed from
  // TapePiece::rate as well.
  Cycles,    // count cycles of the shape Tape::cycleShapes[first], whole samples each
  BiosBits,  // count bytes of Tape::bytes from first on, bare bits as the BIOS writes them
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
  uint64_t count;  // length, byte frames, milliseconds, runs or bytes, by kind
  // Bytes: index of the first byte in Tape::bytes; Pulses: of the first run
  // in Tape::pulses; PulseData: of its entry in Tape::pulseData.
  uint64_t first;
  // The block of a tape image the piece comes from, for the progress line:
  // its number in the image counting from 1 (0: the piece is not from an
  // image) and its ID byte.
  uint32_t imageBlock = 0;
  uint8_t imageBlockId = 0;
  // A group of a tape image (a file or a part of one) begins here: a place
  // the listener's skips go to, as to a file's start.
  bool groupStart = false;
  // BiosBits: their baud rate; turbo pieces: their speed, 0 for
  // Tape::turboSpeed.
  uint32_t rate = 0;
};

// A cycle of a frequency whose high part and low part stand in a ratio:
// 1:1 for a symmetric one.
struct CycleShape {
  uint32_t hz;
  uint32_t highShare;
  uint32_t lowShare;
};

// The three levels of a pulse-timed signal: the volume below and above the
// centre line, and the centre line itself for a pause.
enum class PulseLevel : uint8_t { Low, High, Centre };

// Pulses of one length in a row. A Low or High run alternates the level from
// pulse to pulse, beginning at level; a Centre run stays on the centre line.
struct PulseRun {
  uint32_t tstates;  // each pulse's length in T-states, never 0 (the layout only flips the level)
  uint32_t count;
  PulseLevel level;
};

// A tape image's data bytes, sent as pulses bit by bit in the image's own
// coding.
struct PulseBits {
  uint64_t firstByte;  // in Tape::bytes
  uint64_t byteCount;
  uint8_t lastByteBits;  // of the last byte, the first this many in order are sent (0 to 8)
  bool msbFirst;
  // Each bit a level for pulseTStates[0] (1 High, 0 Low) instead of pulses.
  bool direct;
  uint16_t pulseTStates[2];  // per pulse of a 0 bit and of a 1 bit
  uint8_t pulsesPerBit[2];
  // Bits sent before and after every byte, each of its value (0 or 1).
  uint8_t leadingBits, leadingValue, trailingBits, trailingValue;
  PulseLevel firstLevel;  // of the first pulse (Low or High)
  uint64_t tstates;       // the length of all of it, set by the layout
};

// What a file on the tape is, as the MSX would load it.
enum class FileKind : uint8_t {
  Basic,       // a tokenized program, CLOAD's
  Binary,      // BLOAD's
  Ascii,       // a text, LOAD's
  NoHeader,    // blocks of an image that no file header announced
  ImageBlock,  // signal of a tape image that no MSX file header names: TapeFile::blockId
};

// A binary's address block as BLOAD reads it: from start to end inclusive,
// then execute for ,R.
struct BinaryAddresses {
  uint16_t start, end, execute;
  bool operator==(const BinaryAddresses&) const = default;
};

// One file on the tape, as the MSX names it, and what the layout knows of it.
struct TapeFile {
  std::array<uint8_t, 6> name;
  FileKind kind = FileKind::NoHeader;
  uint8_t blockId = 0;  // ImageBlock: the ID of the image block that begins the file
  std::optional<BinaryAddresses> addresses = std::nullopt;  // a binary's, where the tape holds them
};

// The name of a file that has none (standard input, blocks before any file
// header): six spaces, the MSX's blank name.
constexpr std::array<uint8_t, 6> BlankName = {' ', ' ', ' ', ' ', ' ', ' '};

struct Tape {
  std::vector<TapePiece> pieces;
  std::vector<uint8_t> bytes;        // what the Bytes pieces send
  std::vector<TapeFile> files;       // at least one once laid out
  std::vector<PulseRun> pulses;      // what the Pulses pieces send
  std::vector<PulseBits> pulseData;  // what the PulseData pieces send
  uint32_t turboSpeed = 0;           // bits a second of the Turbo pieces; set where there are any
  std::vector<CycleShape> cycleShapes;  // what the Cycles pieces send
};

// Header tone lengths, in units of 1/1200 s at 1200 baud: as long as an
// MSX writes them, or brief ones for a loader's first stage, which the MSX
// waits for already (TAPION locks on 1,367 cycles, 0.2 s at 3600 baud;
// these give it 1.5 s and 0.6 s).
enum ToneKind { LongTone = 800, ShortTone = 200, BriefLongTone = 180, BriefShortTone = 72 };

// The gap before a block's short tone, in the same units.
constexpr int BlockGapLength = 100;

// Builders; each new piece belongs to the last file added.
void AddFile(Tape& tape, const TapeFile& file);
void AddTone(Tape& tape, ToneKind kind, bool blockStart);
void AddBlockGap(Tape& tape);  // a silence of BlockGapLength; starts a block
void AddHold(Tape& tape, uint64_t milliseconds, bool blockStart);
// Bytes already in Tape::bytes, from first on; joined to the piece before
// when that one ends where these begin.
void AddStoredBytes(Tape& tape, uint64_t first, uint64_t count, PieceRole role);
// Bytes appended to Tape::bytes first.
void AddBytes(Tape& tape, const uint8_t* bytes, uint64_t count, PieceRole role);
void AddRepeatedByte(Tape& tape, uint8_t byte, uint64_t count, PieceRole role);
// A pilot that begins a turbo block starts a block and a group (a skip back
// goes back one turbo block); the tail after the last one begins none.
void AddTurboPilot(Tape& tape, uint64_t milliseconds, bool blockStart);
void AddTurboMark(Tape& tape);
// Bytes appended to Tape::bytes, sent as turbo cycles; joined to the piece
// before as AddStoredBytes joins them.
void AddTurboBytes(Tape& tape, const uint8_t* bytes, uint64_t count, PieceRole role);
// The check signal's pieces, never joined to the one before: cycles of a
// shape; bytes appended to Tape::bytes, sent as bare bits at a baud rate,
// most significant first; a turbo pilot and bytes at a speed of their own.
void AddCycles(Tape& tape, const CycleShape& shape, uint64_t count, bool blockStart);
void AddBiosBits(Tape& tape, const uint8_t* bytes, uint64_t count, int32_t baud);
void AddTurboBitsAt(Tape& tape, uint32_t speed, uint64_t pilotMs, const uint8_t* bytes,
                    uint64_t count);
