#include "tape/layout.h"

Layout LaidOut(Tape tape, std::vector<LayoutMessage> messages) {
  Catalogue catalogue(tape.files.size());
  uint64_t at = 0;
  for (size_t f = 0; f < tape.files.size(); ++f) {
    CatalogueEntry& entry = catalogue[f];
    entry.file = tape.files[f];
    entry.firstPiece = at;
    while (at < tape.pieces.size() && tape.pieces[at].file == f) ++at;
    entry.endPiece = at;
  }
  return {std::move(tape), std::move(catalogue), std::move(messages)};
}

void PlaceInSamples(Catalogue& catalogue, const std::vector<uint64_t>& pieceStarts) {
  for (CatalogueEntry& entry : catalogue) {
    entry.startSample = pieceStarts[entry.firstPiece];
    entry.sampleCount = pieceStarts[entry.endPiece] - entry.startSample;
  }
}
