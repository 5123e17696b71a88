#include "tape/tape_places.h"

#include <algorithm>

namespace {

// A lead-in starts with sound: the silence a file opens with, there only to
// give the MSX time between two files, is left to a play from the start.
size_t PastOpeningSilence(const Tape& tape, size_t piece) {
  while (
      piece + 1 < tape.pieces.size() && tape.pieces[piece + 1].file == tape.pieces[piece].file &&
      (tape.pieces[piece].kind == PieceKind::Hold || tape.pieces[piece].kind == PieceKind::Stop)) {
    ++piece;
  }
  return piece;
}

}  // namespace

std::vector<size_t> LeadInPieces(const Tape& tape) {
  std::vector<size_t> places;
  for (size_t piece = 0; piece < tape.pieces.size(); ++piece) {
    const TapePiece& here = tape.pieces[piece];
    if (piece != 0 && here.file == tape.pieces[piece - 1].file && !here.groupStart) continue;
    const size_t place = PastOpeningSilence(tape, piece);
    if (places.empty() || places.back() != place) places.push_back(place);
  }
  return places;
}

bool NumberedByBlocks(const Tape& tape) {
  return !tape.pieces.empty() && tape.pieces.front().imageBlock != 0;
}

std::optional<size_t> StartPiece(const Tape& tape, uint32_t number) {
  const bool blocks = NumberedByBlocks(tape);
  const auto found = std::find_if(tape.pieces.begin(), tape.pieces.end(), [&](const TapePiece& p) {
    return blocks ? p.imageBlock >= number : p.file + 1 == number;
  });
  if (found == tape.pieces.end()) return std::nullopt;
  return PastOpeningSilence(tape, static_cast<size_t>(found - tape.pieces.begin()));
}

uint32_t StartNumberOf(const Tape& tape, uint32_t file) {
  if (!NumberedByBlocks(tape)) return file + 1;
  const std::vector<size_t> places = LeadInPieces(tape);
  const auto place = std::find_if(places.begin(), places.end(),
                                  [&](size_t piece) { return tape.pieces[piece].file >= file; });
  return place == places.end() ? 1 : tape.pieces[*place].imageBlock;
}

std::vector<uint64_t> LeadInEnds(const Tape& tape) {
  std::vector<uint64_t> ends(tape.files.size(), tape.pieces.size());
  for (uint64_t p = tape.pieces.size(); p-- > 0;) {
    const TapePiece& piece = tape.pieces[p];
    if (piece.role == PieceRole::Data) ends[piece.file] = p;
  }
  return ends;
}
