#pragma once
// What every input format lays out: the tape, its table of contents and
// what the layout has to tell.
#include <cstdint>
#include <vector>

#include "tape/layout_message.h"
#include "tape/tape.h"

// One file of the tape: what it is, its pieces [firstPiece, endPiece), and
// where it lies in samples once the tape has been counted.
struct CatalogueEntry {
  TapeFile file;
  uint64_t firstPiece = 0;
  uint64_t endPiece = 0;  // one past its last piece; firstPiece for a file with none
  uint64_t startSample = 0;
  uint64_t sampleCount = 0;
};

using Catalogue = std::vector<CatalogueEntry>;

struct Layout {
  Tape tape;
  Catalogue catalogue;  // one entry per file of the tape, in its order
  std::vector<LayoutMessage> messages;
};

// The layout of a finished tape: its catalogue made from its files and
// pieces (each piece belongs to a file at or after the one before it).
Layout LaidOut(Tape tape, std::vector<LayoutMessage> messages = {});

// Places each file in samples from where each piece starts: one entry per
// piece, and one more for the end of the tape.
void PlaceInSamples(Catalogue& catalogue, const std::vector<uint64_t>& pieceStarts);
