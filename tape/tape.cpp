#include "tape/tape.h"

static void AddPiece(Tape& tape, PieceKind kind, PieceRole role, bool blockStart, uint64_t count,
                     uint64_t first = 0) {
  const auto file = static_cast<uint32_t>(tape.files.empty() ? 0 : tape.files.size() - 1);
  tape.pieces.push_back({kind, role, blockStart, file, count, first});
}

void AddFile(Tape& tape, const TapeFile& file) { tape.files.push_back(file); }

void AddTone(Tape& tape, ToneKind kind, bool blockStart) {
  AddPiece(tape, PieceKind::Tone, PieceRole::Header, blockStart, static_cast<uint64_t>(kind));
}

void AddBlockGap(Tape& tape) {
  AddPiece(tape, PieceKind::Silence, PieceRole::Gap, true, BlockGapLength);
}

void AddHold(Tape& tape, uint64_t milliseconds, bool blockStart) {
  AddPiece(tape, PieceKind::Hold, PieceRole::Gap, blockStart, milliseconds);
}

// Bytes of Tape::bytes as a piece of the kind, or joined to the piece before.
static void AddBytesPiece(Tape& tape, PieceKind kind, uint64_t first, uint64_t count,
                          PieceRole role) {
  if (count == 0) return;
  if (!tape.pieces.empty()) {
    TapePiece& last = tape.pieces.back();
    if (last.kind == kind && last.role == role && last.first + last.count == first) {
      last.count += count;
      return;
    }
  }
  AddPiece(tape, kind, role, false, count, first);
}

void AddStoredBytes(Tape& tape, uint64_t first, uint64_t count, PieceRole role) {
  AddBytesPiece(tape, PieceKind::Bytes, first, count, role);
}

void AddBytes(Tape& tape, const uint8_t* bytes, uint64_t count, PieceRole role) {
  const uint64_t first = tape.bytes.size();
  tape.bytes.insert(tape.bytes.end(), bytes, bytes + count);
  AddStoredBytes(tape, first, count, role);
}

void AddRepeatedByte(Tape& tape, uint8_t byte, uint64_t count, PieceRole role) {
  const uint64_t first = tape.bytes.size();
  tape.bytes.insert(tape.bytes.end(), count, byte);
  AddStoredBytes(tape, first, count, role);
}

void AddTurboPilot(Tape& tape, uint64_t milliseconds, bool blockStart) {
  AddPiece(tape, PieceKind::TurboPilot, PieceRole::Header, blockStart, milliseconds);
  tape.pieces.back().groupStart = blockStart;
}

void AddTurboMark(Tape& tape) { AddPiece(tape, PieceKind::TurboMark, PieceRole::Header, false, 0); }

void AddTurboBytes(Tape& tape, const uint8_t* bytes, uint64_t count, PieceRole role) {
  const uint64_t first = tape.bytes.size();
  tape.bytes.insert(tape.bytes.end(), bytes, bytes + count);
  AddBytesPiece(tape, PieceKind::TurboBytes, first, count, role);
}

void AddCycles(Tape& tape, const CycleShape& shape, uint64_t count, bool blockStart) {
  AddPiece(tape, PieceKind::Cycles, PieceRole::Header, blockStart, count, tape.cycleShapes.size());
  tape.cycleShapes.push_back(shape);
}

// Bytes appended to Tape::bytes as a piece of its own.
static void AddOwnBytes(Tape& tape, PieceKind kind, const uint8_t* bytes, uint64_t count,
                        uint32_t rate) {
  const uint64_t first = tape.bytes.size();
  tape.bytes.insert(tape.bytes.end(), bytes, bytes + count);
  AddPiece(tape, kind, PieceRole::Data, false, count, first);
  tape.pieces.back().rate = rate;
}

void AddBiosBits(Tape& tape, const uint8_t* bytes, uint64_t count, int32_t baud) {
  AddOwnBytes(tape, PieceKind::BiosBits, bytes, count, static_cast<uint32_t>(baud));
}

void AddTurboBitsAt(Tape& tape, uint32_t speed, uint64_t pilotMs, const uint8_t* bytes,
                    uint64_t count) {
  AddPiece(tape, PieceKind::TurboPilot, PieceRole::Header, false, pilotMs);
  tape.pieces.back().rate = speed;
  AddOwnBytes(tape, PieceKind::TurboBytes, bytes, count, speed);
}
