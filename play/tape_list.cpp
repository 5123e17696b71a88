/*
 * Builds the text lines of a tape's listing without printing them. TapeListLines turns piece
 * positions into each file's start and length, then adds for each file a row, a line on how it is
 * loaded or read, and a line for each image block it uses. Row and AddBlocks work from the same
 * catalogue entry, whose places in samples must be filled in before Row reads them. DisplayColumns
 * stands apart and measures a finished line.
 */
#include "play/tape_list.h"

#include <map>

#include "play/msx_typing.h"
#include "terminal/progress_line.h"
#include "texts/made_text.h"

namespace {

// The typing line and the blocks go under the name.
constexpr char Indent[] = "     ";
// The first is the mask for a byte's top two bits, the second what they must equal in a byte that
// continues a character. Any other byte from 0x80 up begins a character of several bytes.
constexpr uint8_t Utf8Continuation = 0xC0, Utf8ContinuationMark = 0x80, Utf8Lead = 0x80;
constexpr size_t WideColumns = 2;

// Whole seconds, the rest dropped: 100000 samples at 44100 a second count as 2. The rate must not
// be 0.
std::string Minutes(uint64_t samples, uint32_t rate) { return FormatMinutes(samples / rate); }

std::string Row(Language language, uint32_t number, const CatalogueEntry& entry, const Tape& tape,
                uint32_t rate) {
  const TapeFile& file = entry.file;
  const std::string name = QuotedName(file.name);
  const auto bytes = static_cast<unsigned long long>(DataBytes(tape, entry));
  const std::string at = Minutes(entry.startSample, rate);
  const std::string length = Minutes(entry.sampleCount, rate);
  switch (file.kind) {
    case FileKind::Basic:
      return MadeText(language, Text::ListBasic, number, name.c_str(), bytes, at.c_str(),
                      length.c_str());
    case FileKind::Binary:
      // Without addresses there is nothing to fill the three address columns with, so the row uses
      // a text that leaves them out.
      if (!file.addresses) {
        return MadeText(language, Text::ListBinaryNoAddresses, number, name.c_str(), bytes,
                        at.c_str(), length.c_str());
      }
      return MadeText(language, Text::ListBinary, number, name.c_str(), bytes,
                      static_cast<unsigned>(file.addresses->start),
                      static_cast<unsigned>(file.addresses->end),
                      static_cast<unsigned>(file.addresses->execute), at.c_str(), length.c_str());
    case FileKind::Ascii:
      return MadeText(language, Text::ListAscii, number, name.c_str(), bytes, at.c_str(),
                      length.c_str());
    case FileKind::NoHeader:
      // Asked in the same order as in TapeListLines, so that a row and the line under it agree on
      // what the file is. A file that is neither leaves the switch for the row at the end.
      if (ReadByTurboStage(tape, entry)) {
        return MadeText(language, Text::ListTurbo, number, name.c_str(), bytes, at.c_str(),
                        length.c_str());
      }
      if (CheckSignalPart(tape, entry)) {
        return MadeText(language, Text::ListCheckPart, number, name.c_str(), bytes, at.c_str(),
                        length.c_str());
      }
      break;
    case FileKind::ImageBlock:
      return MadeText(language, Text::ListImageBlock, number, name.c_str(),
                      static_cast<unsigned>(file.blockId), bytes, at.c_str(), length.c_str());
  }
  return MadeText(language, Text::ListOwn, number, name.c_str(), bytes, at.c_str(), length.c_str());
}

// The kinds of the blocks of a TSX image that sound (tsx/tsx_blocks.cpp).
struct BlockKind {
  uint8_t id;
  Text text;
};
constexpr BlockKind BlockKinds[] = {
    {0x4B, Text::BlockMsx},    {0x10, Text::BlockStandard}, {0x11, Text::BlockTurbo},
    {0x12, Text::BlockTone},   {0x13, Text::BlockPulses},   {0x14, Text::BlockPureData},
    {0x15, Text::BlockDirect}, {0x20, Text::BlockPause},
};

Text BlockText(const TapePiece& piece) {
  // Asked before the id, which would otherwise name the block by its kind and hide that the tape
  // stops there.
  if (piece.kind == PieceKind::Stop) return Text::BlockStop;
  for (const BlockKind& kind : BlockKinds) {
    if (kind.id == piece.imageBlockId) return kind.text;
  }
  return Text::BlockOther;
}

// The image blocks the file's pieces come from, a line each, in the order
// first heard (a loop's blocks once); a block that stops the tape says so.
void AddBlocks(std::vector<std::string>& lines, Language language, const Tape& tape,
               const CatalogueEntry& entry) {
  struct HeardBlock {
    uint32_t number;
    uint8_t id;
    Text text;
  };
  std::vector<HeardBlock> blocks;
  // The vector keeps the order of first hearing, which the map, sorted by block number, would
  // lose.
  std::map<uint32_t, size_t> seen;  // a block's number: its place in blocks
  for (uint64_t p = entry.firstPiece; p < entry.endPiece; ++p) {
    const TapePiece& piece = tape.pieces[p];
    // Pieces numbered 0 belong to no image block, so a tape made only of these gets no block
    // lines.
    if (piece.imageBlock == 0) continue;
    // The size before the push is the place the new block will take; for a number already seen,
    // the map keeps the old place. Pieces of blocks 3, 4, 3, 4 leave two entries, 3 at place 0 and
    // 4 at place 1.
    const auto [at, added] = seen.try_emplace(piece.imageBlock, blocks.size());
    if (added) {
      blocks.push_back({piece.imageBlock, piece.imageBlockId, BlockText(piece)});
    } else if (piece.kind == PieceKind::Stop) {
      // A stop wins wherever it comes among the block's pieces: it replaces the text of an earlier
      // piece, and later pieces do not change it back.
      blocks[at->second].text = Text::BlockStop;
    }
  }
  for (const HeardBlock& block : blocks) {
    lines.push_back(
        MadeText(language, block.text, Indent, block.number, static_cast<unsigned>(block.id)));
  }
}

}  // namespace

size_t DisplayColumns(const std::string& line) {
  size_t columns = 0;
  for (const char c : line) {
    const auto byte = static_cast<uint8_t>(c);
    // A character is counted once, at its first byte. The letter A followed by the bytes E3 81 82
    // gives 1 + 2 + 0 + 0, so 3 columns.
    if (c == '\r' || c == '\n' || (byte & Utf8Continuation) == Utf8ContinuationMark) continue;
    columns += byte >= Utf8Lead ? WideColumns : 1;
  }
  return columns;
}

std::vector<std::string> TapeListLines(const Layout& layout,
                                       const std::vector<uint64_t>& pieceStarts,
                                       uint32_t sampleRate, Language language) {
  // A copy, as the layout is const and the places in samples are written into the entries. They
  // depend on the sample rate, so pieceStarts must have been counted at sampleRate.
  Catalogue catalogue = layout.catalogue;
  PlaceInSamples(catalogue, pieceStarts);
  std::vector<std::string> lines = {TextIn(language, Text::ListHeading)};
  for (size_t f = 0; f < catalogue.size(); ++f) {
    const CatalogueEntry& entry = catalogue[f];
    lines.push_back(Row(language, static_cast<uint32_t>(f + 1), entry, layout.tape, sampleRate));
    // Turbo blocks and check parts get a line of their own in place of a command to type. For
    // other files, f > 0 selects the wording for a later file, while the row above counts from 1.
    lines.push_back(ReadByTurboStage(layout.tape, entry)
                        ? MadeText(language, Text::TurboBlocksRead, Indent,
                                   static_cast<unsigned>(layout.tape.turboSpeed))
                    : CheckSignalPart(layout.tape, entry)
                        ? MadeText(language, Text::CheckPartRead, Indent)
                        : TypingLine(language, entry.file, f > 0, Indent));
    AddBlocks(lines, language, layout.tape, entry);
  }
  return lines;
}
