// The catalogue of every format: what each file is as the MSX sees it (the
// type byte of its header, the address block of a binary), and which pieces
// are its.
#include <gtest/gtest.h>

#include <string>

#include "formats/cas_image.h"
#include "formats/lay_out.h"
#include "formats/raw_layout.h"
#include "tsx/tsx_image.h"
#include "tests/images/cas_bytes.h"
#include "tests/images/tsx_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Name = std::array<uint8_t, 6>;

Name NameOf(const char (&text)[7]) {
  Name name;
  std::copy(text, text + 6, name.begin());
  return name;
}

// An MSX file header: the type byte ten times, then the name.
Bytes Header(uint8_t type, const Name& name) {
  Bytes header(16, type);
  std::copy(name.begin(), name.end(), header.begin() + 10);
  return header;
}

// A binary's data block: start, end and execution address, low bytes first,
// then the bytes from start to end.
Bytes BinaryBlock(uint16_t start, uint16_t end, uint16_t execute) {
  Bytes block(6 + (end - start + 1u), 0x55);
  const uint16_t words[] = {start, end, execute};
  for (int i = 0; i < 3; ++i) {
    block[2 * i] = static_cast<uint8_t>(words[i]);
    block[2 * i + 1] = static_cast<uint8_t>(words[i] >> 8);
  }
  return block;
}

Bytes CasImage(std::initializer_list<Bytes> blocks) {
  Bytes image;
  for (const Bytes& block : blocks) {
    image.insert(image.end(), CasBlockMark.begin(), CasBlockMark.end());
    image.insert(image.end(), block.begin(), block.end());
  }
  return image;
}

constexpr uint32_t PauseMs = 2000;  // between the files of a CAS image

const Bytes Program = {0x09, 0x80, 0x0A, 0x00, 0x91, 0x00, 0x00, 0x00};  // 10 PRINT
const Bytes Text = {'1', '0', ' ', 'E', 'N', 'D', '\r', '\n', 0x1A};

struct File {
  FileKind kind;
  std::string name;
  uint8_t blockId;
  std::optional<BinaryAddresses> addresses;
  uint64_t firstPiece, endPiece;  // endPiece 0: to the tape's end
};

struct CatalogueCase {
  const char* what;
  Layout layout;
  std::vector<File> files;
};

std::vector<CatalogueCase> Cases() {
  std::vector<CatalogueCase> cases;
  // A raw file is one file of the kind its mode records, all pieces its; a
  // raw binary loads at 0000 to its size less one and runs from 0000.
  cases.push_back({"raw, SAVE",
                   LayOutRawFile(Save, Text, NameOf("text  ")),
                   {{FileKind::Ascii, "text  ", 0, std::nullopt, 0, 0}}});
  cases.push_back({"raw, CSAVE",
                   LayOutRawFile(CSave, Program, NameOf("prog  ")),
                   {{FileKind::Basic, "prog  ", 0, std::nullopt, 0, 0}}});
  cases.push_back(
      {"raw, BSAVE",
       LayOutRawFile(BSave, Bytes(300, 0x11), NameOf("bin   ")),
       {{FileKind::Binary, "bin   ", 0, BinaryAddresses{0x0000, 0x012B, 0x0000}, 0, 0}}});
  // Disk BSAVE's header: 0xFE, start, end, execute; the tape keeps those.
  cases.push_back(
      {"raw, BSAVE of a disk binary",
       LayOutRawFile(BSave, Join({{0xFE}, BinaryBlock(0xC000, 0xC00F, 0xC004)}), NameOf("disk  ")),
       {{FileKind::Binary, "disk  ", 0, BinaryAddresses{0xC000, 0xC00F, 0xC004}, 0, 0}}});
  // Each CAS file: the first a long tone and its header (2 pieces), a later
  // one the pause before them (3), each data block a gap, a short tone and
  // its bytes (3). The kind is the header's type byte.
  cases.push_back(
      {"CAS, three kinds",
       LayOutCasImage(
           CasImage({Header(0xD3, NameOf("prog  ")), Program, Header(0xD0, NameOf("bin   ")),
                     BinaryBlock(0xD000, 0xD003, 0xD002), Header(0xEA, NameOf("text  ")), Text}),
           PauseMs),
       {{FileKind::Basic, "prog  ", 0, std::nullopt, 0, 5},
        {FileKind::Binary, "bin   ", 0, BinaryAddresses{0xD000, 0xD003, 0xD002}, 5, 11},
        {FileKind::Ascii, "text  ", 0, std::nullopt, 11, 17}}});
  // A block before any header: a long tone and its bytes, in a file of the
  // blank name that no header announced.
  cases.push_back(
      {"CAS, a block before the first header",
       LayOutCasImage(CasImage({Program, Header(0xD3, NameOf("prog  ")), Program}), PauseMs),
       {{FileKind::NoHeader, "      ", 0, std::nullopt, 0, 2},
        {FileKind::Basic, "prog  ", 0, std::nullopt, 2, 8}}});
  return cases;
}

std::string Text6(const Name& name) { return std::string(name.begin(), name.end()); }

void ExpectFiles(const Layout& layout, const std::vector<File>& files) {
  ASSERT_EQ(layout.catalogue.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    SCOPED_TRACE(i);
    const CatalogueEntry& entry = layout.catalogue[i];
    const File& file = files[i];
    EXPECT_EQ(entry.file.kind, file.kind);
    EXPECT_EQ(Text6(entry.file.name), file.name);
    EXPECT_EQ(entry.file.blockId, file.blockId);
    EXPECT_EQ(entry.file.addresses, file.addresses);
    EXPECT_EQ(entry.firstPiece, file.firstPiece);
    EXPECT_EQ(entry.endPiece, file.endPiece == 0 ? layout.tape.pieces.size() : file.endPiece);
  }
}

TEST(TapeCatalogue, RawAndCasFilesAreWhatTheirHeadersSay) {
  for (const CatalogueCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    ExpectFiles(c.layout, c.files);
  }
}

// The piece where each block of a TSX image begins, by its number.
uint64_t BlockPiece(const Tape& tape, uint32_t block) {
  for (uint64_t i = 0; i < tape.pieces.size(); ++i) {
    if (tape.pieces[i].imageBlock == block) return i;
  }
  ADD_FAILURE() << "no piece of block " << block;
  return 0;
}

TEST(TapeCatalogue, TsxFilesAreNamedByTheirMsxHeadersOrElseByTheirFirstBlock) {
  {
    SCOPED_TRACE("MSX headers in 0x4B blocks, the binary's addresses in its data block");
    const Layout layout =
        LayOutTsxImage(TsxBuilder()
                           .MsxBlock(1000, 100, Header(0xD0, NameOf("bin   ")))
                           .MsxBlock(1000, 100, BinaryBlock(0x9000, 0x9001, 0x9001))
                           .MsxBlock(1000, 100, Header(0xEA, NameOf("text  ")))
                           .MsxBlock(1000, 100, Text)
                           .bytes(),
                       NameOf("image "));
    const uint64_t second = BlockPiece(layout.tape, 3);
    ExpectFiles(layout, {{FileKind::Binary, "bin   ", 0, BinaryAddresses{0x9000, 0x9001, 0x9001}, 0,
                          second},
                         {FileKind::Ascii, "text  ", 0, std::nullopt, second, 0}});
  }
  {
    SCOPED_TRACE("an MSX header in a standard-speed block");
    const Layout layout = LayOutTsxImage(TsxBuilder()
                                             .StandardData(1000, Header(0xD3, NameOf("prog  ")))
                                             .StandardData(1000, Program)
                                             .bytes(),
                                         NameOf("image "));
    ExpectFiles(layout, {{FileKind::Basic, "prog  ", 0, std::nullopt, 0, 0}});
  }
  {
    SCOPED_TRACE("no MSX header: the image's name, the kind of its first block");
    const Layout layout = LayOutTsxImage(
        TsxBuilder().PureTone(100, 2).MsxBlock(0, 10, Program).bytes(), NameOf("image "));
    ExpectFiles(layout, {{FileKind::ImageBlock, "image ", 0x12, std::nullopt, 0, 0}});
  }
  {
    SCOPED_TRACE("a header only after a block of its own: it names the file that block began");
    const Layout layout = LayOutTsxImage(
        TsxBuilder().PureTone(100, 2).MsxBlock(0, 10, Header(0xD3, NameOf("prog  "))).bytes(),
        NameOf("image "));
    ExpectFiles(layout, {{FileKind::Basic, "prog  ", 0, std::nullopt, 0, 0}});
  }
}

TEST(TapeCatalogue, EachInputIsLaidOutAsWhatItIs) {
  const Bytes cas = CasImage({Header(0xD0, NameOf("bin   ")), BinaryBlock(0xD000, 0xD000, 0xD000)});
  const Bytes tsx = TsxBuilder().PureTone(100, 2).bytes();
  struct Case {
    const char* what;
    TapeMode mode;
    Bytes input;
    FileKind kind;
    std::string name;
  };
  const Case cases[] = {
      {"a CAS image under any mode: its own kind and name", Save, cas, FileKind::Binary, "bin   "},
      {"a TSX image under any mode: its first block", CSave, tsx, FileKind::ImageBlock, "given "},
      {"any other file: the mode's kind", Save, Program, FileKind::Ascii, "given "},
      {"any other file under CSAVE", CSave, Program, FileKind::Basic, "given "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout layout = LayOutInput(c.mode, c.input, NameOf("given "), PauseMs);
    ASSERT_EQ(layout.catalogue.size(), 1u);
    EXPECT_EQ(layout.catalogue[0].file.kind, c.kind);
    EXPECT_EQ(Text6(layout.catalogue[0].file.name), c.name);
  }
}

TEST(TapeCatalogue, AFileNamedAsAnImageThatHoldsNoneIsNotPlayed) {
  const Bytes cas = CasImage({Header(0xD0, NameOf("bin   ")), BinaryBlock(0xD000, 0xD000, 0xD000)});
  const Bytes tsx = TsxBuilder().PureTone(100, 2).bytes();
  const Bytes markLate = Join({{0x00}, cas});
  struct Case {
    const char* what;
    std::string path;
    Bytes input;
    std::vector<LayoutMessage> refusal;  // none: it plays, as the kind below
    FileKind kind;
  };
  const std::vector<LayoutMessage> notCas = {{LayoutNote::NotCasImage}};
  const std::vector<LayoutMessage> notTsx = {{LayoutNote::NotTsxImage}};
  const Case cases[] = {
      {"a text named .cas", "game.cas", Program, notCas, {}},
      {"in capitals, in a folder", "TAPES/GAME.CAS", Program, notCas, {}},
      {"mixed case .tsx", "dir/game.Tsx", Program, notTsx, {}},
      {"an empty .cas", "empty.cas", {}, notCas, {}},
      {"the mark one byte in is no CAS image", "late.cas", markLate, notCas, {}},
      {"a CAS image named .cas", "game.cas", cas, {}, FileKind::Binary},
      {"a TSX image named .TSX", "GAME.TSX", tsx, {}, FileKind::ImageBlock},
      {"a TSX image named .cas is still an image", "game.cas", tsx, {}, FileKind::ImageBlock},
      {"a CAS image named .tsx is still an image", "game.tsx", cas, {}, FileKind::Binary},
      {"a CAS image of another name plays as before", "game.bin", cas, {}, FileKind::Binary},
      {"any other name plays raw", "game.bas", Program, {}, FileKind::Ascii},
      {"the folder's name does not count", "tapes.cas/game", Program, {}, FileKind::Ascii},
      {"more after the ending", "game.cas.txt", Program, {}, FileKind::Ascii},
      {"no dot", "gamecas", Program, {}, FileKind::Ascii},
      {"standard input", "-", Program, {}, FileKind::Ascii},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout layout =
        LayOutInput(Save, c.input, NameOf("given "), PauseMs, ImageNamedBy(c.path));
    EXPECT_EQ(layout.messages, c.refusal);
    if (!c.refusal.empty()) {
      EXPECT_TRUE(layout.tape.pieces.empty());
      EXPECT_TRUE(layout.catalogue.empty());
      continue;
    }
    ASSERT_EQ(layout.catalogue.size(), 1u);
    EXPECT_EQ(layout.catalogue[0].file.kind, c.kind);
  }
}

TEST(TapeCatalogue, EachFileIsPlacedFromWhereItsPiecesStart) {
  Catalogue catalogue(3);
  catalogue[0].firstPiece = 0, catalogue[0].endPiece = 2;
  catalogue[1].firstPiece = 2, catalogue[1].endPiece = 2;  // no pieces
  catalogue[2].firstPiece = 2, catalogue[2].endPiece = 4;
  // Four pieces and the end.
  PlaceInSamples(catalogue, {0, 700, 1000, 1600, 5000});
  EXPECT_EQ(catalogue[0].startSample, 0u);
  EXPECT_EQ(catalogue[0].sampleCount, 1000u);
  EXPECT_EQ(catalogue[1].startSample, 1000u);
  EXPECT_EQ(catalogue[1].sampleCount, 0u);
  EXPECT_EQ(catalogue[2].startSample, 1000u);
  EXPECT_EQ(catalogue[2].sampleCount, 4000u);
}

}  // namespace
