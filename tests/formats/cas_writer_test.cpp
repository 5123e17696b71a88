// The CAS image written of a recording's blocks: byte for byte as such
// images are kept, and read back by the image's own layout into the same
// blocks.
#include <gtest/gtest.h>

#include <initializer_list>

#include "formats/cas_image.h"
#include "formats/cas_writer.h"
#include "tests/images/cas_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;

const Bytes Head = Join({Bytes(10, 0xD0), {'g', 'a', 'm', 'e', ' ', ' '}});
// C000h to C002h, run from C000h.
const Bytes Code = {0x00, 0xC0, 0x02, 0xC0, 0x00, 0xC0, 0x3E, 0x41, 0xC9};

TEST(CasWriter, EachMarkBeginsAtAMultipleOfEightAfterZerosThatFillTheBlockBefore) {
  struct Case {
    const char* label;
    std::vector<Bytes> blocks;
    Bytes image;
  };
  const Case cases[] = {
      {"no blocks", {}, {}},
      {"one block: nothing after it", {{0x01, 0x02, 0x03}}, Join({BlockMark, {0x01, 0x02, 0x03}})},
      // The header ends at 24, a multiple of 8: no zeros; the binary's block
      // ends at 41, filled up to 48.
      {"a header, a binary, a block of its own",
       {Head, Code, {0x55}},
       Join({BlockMark, Head, BlockMark, Code, Bytes(7, 0x00), BlockMark, {0x55}})},
      {"empty blocks", {{}, {}, {0x55}}, Join({BlockMark, BlockMark, BlockMark, {0x55}})},
      {"a block of one byte before the next",
       {{0xAA}, {0xBB}},
       Join({BlockMark, {0xAA}, Bytes(7, 0x00), BlockMark, {0xBB}})},
      {"a block that fills its eight",
       {Bytes(8, 0xAA), {0xBB}},
       Join({BlockMark, Bytes(8, 0xAA), BlockMark, {0xBB}})},
  };
  for (const Case& c : cases) EXPECT_EQ(CasImageOf(c.blocks), c.image) << c.label;
}

// The blocks an image holds, as its layout sends them: the bytes of each
// Bytes piece, one piece per block that is not empty.
std::vector<Bytes> BlocksSent(const Bytes& image) {
  const Tape tape = LayOutCasImage(image, 0).tape;
  std::vector<Bytes> blocks;
  for (const TapePiece& piece : tape.pieces) {
    if (piece.kind != PieceKind::Bytes) continue;
    const auto first = tape.bytes.begin() + static_cast<long>(piece.first);
    blocks.emplace_back(first, first + static_cast<long>(piece.count));
  }
  return blocks;
}

TEST(CasWriter, TheImageReadsBackIntoTheSameBlocks) {
  // 10 END from 8001h and CSAVE's zeros after it: ten zeros end CLOAD's read,
  // so the zeros that fill the block out are left out again.
  const Bytes program = {0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0};
  Bytes text(256, 'A');
  text.back() = 0x1A;
  const std::vector<Bytes> blocks = {Head,
                                     Code,
                                     Join({Bytes(10, 0xD3), {'b', 'o', 'o', 't', ' ', ' '}}),
                                     program,
                                     Join({Bytes(10, 0xEA), {'n', 'o', 't', 'e', 's', ' '}}),
                                     text,
                                     Bytes(16, 0x77),  // a loader's own, a multiple of eight long
                                     {0x01, 0x02, 0x03}};
  const Bytes image = CasImageOf(blocks);
  EXPECT_EQ(BlocksSent(image), blocks);
  const Tape tape = LayOutCasImage(image, 0).tape;
  ASSERT_EQ(tape.files.size(), 3u);
  EXPECT_EQ(tape.files[0].kind, FileKind::Binary);
  EXPECT_EQ(tape.files[1].kind, FileKind::Basic);
  EXPECT_EQ(tape.files[2].kind, FileKind::Ascii);
}

}  // namespace
