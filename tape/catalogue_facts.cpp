#include "tape/catalogue_facts.h"

#include <cstdio>

#include "tape/msx_header.h"

namespace {

constexpr uint8_t FirstPrintable = 0x20;
constexpr uint8_t LastPrintable = 0x7e;
constexpr char Escape = '\\';
constexpr char Quote = '"';

}  // namespace

std::string QuotedName(const std::array<uint8_t, 6>& name) {
  std::string quoted(1, Quote);
  for (const uint8_t byte : name) {
    if (byte == Quote || byte == Escape) {
      quoted += Escape;
      quoted += static_cast<char>(byte);
    } else if (byte >= FirstPrintable && byte <= LastPrintable) {
      quoted += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
      quoted += escaped;
    }
  }
  return quoted += Quote;
}

uint64_t DataBytes(const Tape& tape, const CatalogueEntry& entry) {
  uint64_t bytes = 0;
  for (uint64_t p = entry.firstPiece; p < entry.endPiece; ++p) {
    const TapePiece& piece = tape.pieces[p];
    const bool data = piece.kind == PieceKind::Bytes || piece.kind == PieceKind::PulseData ||
                      piece.kind == PieceKind::TurboBytes || piece.kind == PieceKind::BiosBits;
    if (data && piece.role == PieceRole::Data) bytes += piece.count;
  }
  if (entry.file.kind == FileKind::Binary && entry.file.addresses && bytes >= AddressBlockLength) {
    bytes -= AddressBlockLength;
  }
  return bytes;
}

namespace {

bool HasPiece(const Tape& tape, const CatalogueEntry& entry, PieceKind kind) {
  for (uint64_t p = entry.firstPiece; p < entry.endPiece; ++p) {
    if (tape.pieces[p].kind == kind) return true;
  }
  return false;
}

}  // namespace

// Its blocks each stand behind a mark; the check's turbo parts have none.
bool ReadByTurboStage(const Tape& tape, const CatalogueEntry& entry) {
  return HasPiece(tape, entry, PieceKind::TurboMark);
}

// A part opens with its lead's cycles.
bool CheckSignalPart(const Tape& tape, const CatalogueEntry& entry) {
  return HasPiece(tape, entry, PieceKind::Cycles);
}
