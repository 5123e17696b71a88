// A ROM image's tape as laid out: what is refused, where the ROM goes, and
// the loader's file and the checked blocks in their order.
#include <gtest/gtest.h>

#include <numeric>

#include "formats/rom_layout.h"
#include "formats/rom_loader.h"

namespace {

constexpr uint32_t KiB = 1024;
const std::array<uint8_t, 6> Name = {'G', 'A', 'M', 'E', ' ', ' '};

// A ROM of size bytes whose header has INIT at init; the rest a pattern.
std::vector<uint8_t> Rom(uint32_t size, uint16_t init = 0x4010, bool header = true) {
  std::vector<uint8_t> rom(size);
  for (uint32_t i = 0; i < size; ++i) rom[i] = static_cast<uint8_t>(i * 37 + i / 256);
  if (size >= 16) {
    std::fill(rom.begin(), rom.begin() + 16, 0);
    if (header) rom[0] = 'A', rom[1] = 'B';
    rom[2] = static_cast<uint8_t>(init), rom[3] = static_cast<uint8_t>(init >> 8);
  }
  return rom;
}

std::vector<uint8_t> BytesOf(const Tape& tape, const TapePiece& piece) {
  return {tape.bytes.begin() + piece.first, tape.bytes.begin() + piece.first + piece.count};
}

TEST(RomLayout, RefusesWhatNoCassetteMsxCanRun) {
  struct Case {
    std::vector<uint8_t> rom;
    std::optional<LayoutNote> note;
  };
  const Case cases[] = {
      {Rom(8 * KiB), std::nullopt},  // the three sizes a plain cartridge has
      {Rom(16 * KiB), std::nullopt},
      {Rom(32 * KiB), std::nullopt},
      {Rom(48 * KiB), LayoutNote::RomMapper},  // over 32 KiB: banks switched by a mapper
      {Rom(32 * KiB + 1), LayoutNote::RomMapper},
      {Rom(12 * KiB), LayoutNote::RomSize},  // no cartridge size
      {Rom(0), LayoutNote::RomSize},
      {Rom(16 * KiB, 0x4010, false), LayoutNote::RomNoHeader},  // no "AB"
  };
  for (const Case& c : cases) {
    const Layout layout = LayOutRom(c.rom, Name);
    SCOPED_TRACE(c.rom.size());
    if (c.note) {
      EXPECT_TRUE(layout.tape.pieces.empty());
      ASSERT_EQ(layout.messages.size(), 1u);
      EXPECT_EQ(layout.messages[0].note, *c.note);
    } else {
      EXPECT_FALSE(layout.tape.pieces.empty());
      EXPECT_TRUE(layout.messages.empty());
    }
  }
}

TEST(RomLayout, GoesAt8000hOnlyWhenItsHeaderPointsThere) {
  struct Case {
    uint32_t size;
    uint16_t init;
    uint16_t base;
  };
  const Case cases[] = {
      {16 * KiB, 0x4010, 0x4000},                              // the usual cartridge
      {16 * KiB, 0x8010, 0x8000},                              // a ROM built for page 2
      {8 * KiB, 0xBFF0, 0x8000},  {16 * KiB, 0xC000, 0x4000},  // past page 2: not a page 2 ROM
      {32 * KiB, 0x8010, 0x4000},  // 32 KiB fill pages 1 and 2 whatever INIT says
      {16 * KiB, 0x0000, 0x4000},  // no entries at all
  };
  for (const Case& c : cases) EXPECT_EQ(RomBase(Rom(c.size, c.init)), c.base) << c.init;
}

// The loader as a BSAVE file with its parameters set, then per block of the
// loader's length: a long tone, the number, the bytes, their 16-bit sum.
TEST(RomLayout, LaysOutTheLoaderThenTheCheckedBlocks) {
  const RomLoader loader = TheRomLoader();
  const std::vector<uint8_t> rom = Rom(16 * KiB, 0x8010);
  const Layout layout = LayOutRom(rom, Name);
  const Tape& tape = layout.tape;
  ASSERT_EQ(tape.files.size(), 2u);
  ASSERT_TRUE(tape.files[0].addresses);
  EXPECT_EQ(tape.files[0].kind, FileKind::Binary);
  EXPECT_EQ(
      *tape.files[0].addresses,
      (BinaryAddresses{loader.origin, static_cast<uint16_t>(loader.origin + loader.length - 1),
                       loader.execute}));
  std::vector<std::vector<uint8_t>> blocks;  // the bytes after each tone
  for (const TapePiece& piece : tape.pieces) {
    if (piece.kind == PieceKind::Tone) blocks.emplace_back();
    if (piece.kind == PieceKind::Bytes) {
      const std::vector<uint8_t> bytes = BytesOf(tape, piece);
      blocks.back().insert(blocks.back().end(), bytes.begin(), bytes.end());
    }
  }
  const uint32_t count = 16 * KiB / loader.blockLength;
  ASSERT_EQ(blocks.size(), 2 + count);
  const std::vector<uint8_t> header = {0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0,
                                       0xD0, 0xD0, 'G',  'A',  'M',  'E',  ' ',  ' '};
  EXPECT_EQ(blocks[0], header);
  const std::vector<uint8_t>& code = blocks[1];
  ASSERT_EQ(code.size(), 6 + loader.length);
  auto at = [&](uint16_t address) { return code[6 + address - loader.origin]; };
  EXPECT_EQ(at(loader.blocksAt), count);
  EXPECT_EQ(at(loader.baseAt) | at(loader.baseAt + 1) << 8, 0x8000);
  EXPECT_EQ(at(loader.mirrorAt) | at(loader.mirrorAt + 1) << 8, 0x4000);  // seen in page 1 too
  for (uint32_t n = 1; n <= count; ++n) {
    const auto first = rom.begin() + (n - 1) * loader.blockLength;
    std::vector<uint8_t> expected = {static_cast<uint8_t>(n)};
    expected.insert(expected.end(), first, first + loader.blockLength);
    const uint16_t sum =
        static_cast<uint16_t>(std::accumulate(expected.begin(), expected.end(), 0));
    expected.push_back(static_cast<uint8_t>(sum));
    expected.push_back(static_cast<uint8_t>(sum >> 8));
    EXPECT_EQ(blocks[1 + n], expected) << n;
  }
}

}  // namespace
