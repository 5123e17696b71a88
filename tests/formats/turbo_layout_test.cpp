// A ROM image's or a binary's turbo tape as laid out: the first stage's
// file with its parameters, then the blocks of tape/turbo_format.h, each a
// group of its own, their headers and checks worked out by hand; refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "decode/lz4_unpack.h"
#include "formats/turbo_layout.h"
#include "formats/turbo_loader.h"
#include "tape/tape_places.h"
#include "tape/crc16.h"
#include "tape/turbo_format.h"

namespace {

constexpr uint32_t KiB = 1024;
const std::array<uint8_t, 6> Name = {'T', 'U', 'R', 'B', 'O', ' '};

// size bytes that LZ4 cannot shorten: random, where four bytes in a row
// come again in about one block of 4 KiB in 500, and a match that short
// saves nothing. With init, a ROM's header: "AB", then its four entries
// from init on, 123h apart, all in init's page.
std::vector<uint8_t> Unpackable(uint32_t size, std::optional<uint16_t> init = std::nullopt) {
  std::mt19937 random(size);
  std::vector<uint8_t> bytes(size);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  if (init) {
    bytes[0] = 'A', bytes[1] = 'B';
    for (int entry = 0; entry < 4; ++entry) {
      const auto address = static_cast<uint16_t>(*init + entry * 0x123);
      bytes[2 + 2 * entry] = static_cast<uint8_t>(address);
      bytes[3 + 2 * entry] = static_cast<uint8_t>(address >> 8);
    }
  }
  return bytes;
}

std::vector<uint8_t> BytesOf(const Tape& tape, const TapePiece& piece) {
  return {tape.bytes.begin() + piece.first, tape.bytes.begin() + piece.first + piece.count};
}

uint16_t WordAt(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// One turbo block as the tape sends it.
struct Block {
  uint64_t pilotMs;
  bool groupStart;
  std::vector<uint8_t> header, payload, check;
};

// The second file's pieces, read back as pilot, mark, header, payload and
// check per block, and the tail after them.
std::vector<Block> BlocksOf(const Tape& tape, uint64_t& tailMs) {
  std::vector<Block> blocks;
  size_t p = 0;
  while (p < tape.pieces.size() && tape.pieces[p].file == 0) ++p;
  for (; p + 3 < tape.pieces.size(); p += 4) {
    const TapePiece& pilot = tape.pieces[p];
    EXPECT_EQ(pilot.kind, PieceKind::TurboPilot);
    EXPECT_EQ(pilot.blockStart, pilot.groupStart);
    EXPECT_EQ(tape.pieces[p + 1].kind, PieceKind::TurboMark);
    EXPECT_EQ(tape.pieces[p + 2].kind, PieceKind::TurboBytes);
    EXPECT_EQ(tape.pieces[p + 2].role, PieceRole::Header);
    EXPECT_EQ(tape.pieces[p + 3].kind, PieceKind::TurboBytes);
    const std::vector<uint8_t> data = BytesOf(tape, tape.pieces[p + 3]);
    if (data.size() < TurboCheckBytes) {
      ADD_FAILURE() << "no check after the payload";
      break;
    }
    const auto checkAt = data.end() - TurboCheckBytes;
    blocks.push_back({pilot.count,
                      pilot.groupStart,
                      BytesOf(tape, tape.pieces[p + 2]),
                      {data.begin(), checkAt},
                      {checkAt, data.end()}});
  }
  EXPECT_EQ(p + 1, tape.pieces.size());
  const TapePiece& tail = tape.pieces.back();
  EXPECT_EQ(tail.kind, PieceKind::TurboPilot);
  EXPECT_FALSE(tail.groupStart);
  EXPECT_FALSE(tail.blockStart);
  tailMs = tail.count;
  return blocks;
}

struct TurboCase {
  const char* what;
  std::vector<uint8_t> bytes;
  std::optional<BinaryAddresses> binary;  // none: a ROM
  // The stage's parameters as worked out by hand.
  uint8_t blocks;
  uint16_t base, length, runAt, mirror;
  uint8_t kind;
  // Header of the last block: number, flags, length low and high, check
  // (5Ah ^ the four), worked out by hand.
  std::array<uint8_t, 5> lastHeader;
};

// Stored blocks of 4096 (1000h) bytes but the last: the header of block n
// is n, 0, 00h, 10h and 5Ah ^ n ^ 10h.
std::vector<TurboCase> TurboCases() {
  return {
      {"8 KiB at 4000h",
       Unpackable(8 * KiB, 0x4010),
       std::nullopt,
       2,
       0x4000,
       0x2000,
       0,
       0,
       TurboLoadsRom,
       {2, 0, 0x00, 0x10, 0x48}},
      {"8 KiB at 8000h",
       Unpackable(8 * KiB, 0x8010),
       std::nullopt,
       2,
       0x8000,
       0x2000,
       0,
       0,
       TurboLoadsRom,
       {2, 0, 0x00, 0x10, 0x48}},
      {"16 KiB at 4000h, seen again at 8000h",
       Unpackable(16 * KiB, 0x4010),
       std::nullopt,
       4,
       0x4000,
       0x4000,
       0,
       0x8000,
       TurboLoadsRom,
       {4, 0, 0x00, 0x10, 0x4E}},
      {"16 KiB at 8000h, seen again at 4000h",
       Unpackable(16 * KiB, 0x8010),
       std::nullopt,
       4,
       0x8000,
       0x4000,
       0,
       0x4000,
       TurboLoadsRom,
       {4, 0, 0x00, 0x10, 0x4E}},
      {"32 KiB at 4000h",
       Unpackable(32 * KiB, 0x8010),
       std::nullopt,
       8,
       0x4000,
       0x8000,
       0,
       0,
       TurboLoadsRom,
       {8, 0, 0x00, 0x10, 0x42}},
      // 10000 bytes: two whole blocks, then 1808 (710h): 5Ah ^ 3 ^ 10h ^ 7 = 4Eh.
      {"a binary of 10000 bytes at 8000h",
       Unpackable(10000),
       BinaryAddresses{0x8000, 0x8000 + 9999, 0x8123},
       3,
       0x8000,
       10000,
       0x8123,
       0,
       TurboLoadsBinary,
       {3, 0, 0x10, 0x07, 0x4E}},
  };
}

// The stage as its file carries it, its parameters put back as assembled.
std::vector<uint8_t> StageCode(const TurboLoader& stage, const std::vector<uint8_t>& data) {
  std::vector<uint8_t> code(data.begin() + 6, data.end());
  const std::pair<uint16_t, int> parameters[] = {{stage.blocksAt, 1}, {stage.baseAt, 2},
                                                 {stage.lengthAt, 2}, {stage.startAt, 2},
                                                 {stage.mirrorAt, 2}, {stage.kindAt, 1}};
  for (const auto& [address, length] : parameters) {
    for (int i = 0; i < length; ++i)
      code[address - stage.origin + i] = stage.bytes[address - stage.origin + i];
  }
  return code;
}

Layout LayOutCase(const TurboCase& c) {
  return c.binary ? LayOutTurboBinary(c.bytes, *c.binary, Name, DefaultTurboSpeed)
                  : LayOutTurboRom(c.bytes, Name, DefaultTurboSpeed);
}

TEST(TurboLayout, TheFirstStageIsABinaryFileWithTheFilesParameters) {
  const TurboLoader stage = TheTurboLoader();
  for (const TurboCase& c : TurboCases()) {
    SCOPED_TRACE(c.what);
    const Layout layout = LayOutCase(c);
    ASSERT_TRUE(layout.messages.empty());
    const Tape& tape = layout.tape;
    EXPECT_EQ(tape.turboSpeed, DefaultTurboSpeed);
    ASSERT_EQ(tape.files.size(), 2u);
    EXPECT_EQ(tape.files[0].kind, FileKind::Binary);
    EXPECT_EQ(tape.files[0].name, Name);
    EXPECT_EQ(tape.files[1].kind, FileKind::NoHeader);
    EXPECT_EQ(tape.files[1].name, Name);
    // As the BIOS reads a binary: long tone, header, gap, short tone, data.
    const PieceKind kinds[] = {PieceKind::Tone, PieceKind::Bytes, PieceKind::Silence,
                               PieceKind::Tone, PieceKind::Bytes};
    ASSERT_GE(tape.pieces.size(), std::size(kinds));
    for (size_t i = 0; i < std::size(kinds); ++i) EXPECT_EQ(tape.pieces[i].kind, kinds[i]) << i;
    EXPECT_EQ(tape.pieces[0].count, static_cast<uint64_t>(BriefLongTone));
    EXPECT_EQ(tape.pieces[3].count, static_cast<uint64_t>(BriefShortTone));
    const std::vector<uint8_t> header = {0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0, 0xD0,
                                         0xD0, 0xD0, 'T',  'U',  'R',  'B',  'O',  ' '};
    EXPECT_EQ(BytesOf(tape, tape.pieces[1]), header);
    const std::vector<uint8_t> data = BytesOf(tape, tape.pieces[4]);
    ASSERT_EQ(data.size(), 6 + stage.length);
    const uint16_t last = static_cast<uint16_t>(stage.origin + stage.length - 1);
    EXPECT_EQ(WordAt(data, 0), stage.origin);
    EXPECT_EQ(WordAt(data, 2), last);
    EXPECT_EQ(WordAt(data, 4), stage.execute);
    auto at = [&](uint16_t address) { return static_cast<size_t>(6 + address - stage.origin); };
    EXPECT_EQ(data[at(stage.blocksAt)], c.blocks);
    EXPECT_EQ(WordAt(data, at(stage.baseAt)), c.base);
    EXPECT_EQ(WordAt(data, at(stage.lengthAt)), c.length);
    EXPECT_EQ(WordAt(data, at(stage.startAt)), c.runAt);
    EXPECT_EQ(WordAt(data, at(stage.mirrorAt)), c.mirror);
    EXPECT_EQ(data[at(stage.kindAt)], c.kind);
    // The rest of the stage as assembled: its parameters put back, the code.
    EXPECT_EQ(StageCode(stage, data),
              std::vector<uint8_t>(stage.bytes, stage.bytes + stage.length));
  }
}

TEST(TurboLayout, TheBlocksCarryTheFileInOrderEachCheckedAndAGroupOfItsOwn) {
  for (const TurboCase& c : TurboCases()) {
    SCOPED_TRACE(c.what);
    const Layout layout = LayOutCase(c);
    const Tape& tape = layout.tape;
    uint64_t tailMs = 0;
    const std::vector<Block> blocks = BlocksOf(tape, tailMs);
    ASSERT_EQ(blocks.size(), c.blocks);
    EXPECT_EQ(tailMs, TailMs);
    EXPECT_EQ(blocks.back().header, std::vector<uint8_t>(c.lastHeader.begin(), c.lastHeader.end()));
    std::vector<uint8_t> carried;
    for (size_t n = 0; n < blocks.size(); ++n) {
      SCOPED_TRACE(n + 1);
      const Block& block = blocks[n];
      EXPECT_EQ(block.pilotMs, n == 0 ? FirstPilotMs : PilotMs);
      EXPECT_TRUE(block.groupStart);
      ASSERT_EQ(block.header.size(), TurboHeaderBytes);
      EXPECT_EQ(block.header[0], n + 1);
      EXPECT_EQ(block.header[1], 0);  // nothing to pack in these bytes
      EXPECT_EQ(WordAt(block.header, 2), block.payload.size());
      EXPECT_EQ(block.header[4],
                0x5A ^ block.header[0] ^ block.header[1] ^ block.header[2] ^ block.header[3]);
      if (n + 1 < blocks.size()) {
        EXPECT_EQ(block.header, (std::vector<uint8_t>{static_cast<uint8_t>(n + 1), 0, 0x00, 0x10,
                                                      static_cast<uint8_t>(0x4A ^ (n + 1))}));
      }
      std::vector<uint8_t> checked = block.header;
      checked.insert(checked.end(), block.payload.begin(), block.payload.end());
      const uint16_t crc = Crc16(checked.data(), checked.size());
      EXPECT_EQ(block.check,
                (std::vector<uint8_t>{static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)}));
      carried.insert(carried.end(), block.payload.begin(), block.payload.end());
    }
    EXPECT_EQ(carried, c.bytes);
    // The catalogue's second entry holds the blocks, the first the stage.
    ASSERT_EQ(layout.catalogue.size(), 2u);
    EXPECT_EQ(layout.catalogue[1].endPiece, tape.pieces.size());
    // A skip goes to the stage's lead-in or to a block's pilot, four pieces
    // (pilot, mark, header, payload and check) apart.
    std::vector<size_t> places = {0};
    const size_t firstPilot = layout.catalogue[1].firstPiece;
    for (size_t n = 0; n < blocks.size(); ++n) places.push_back(firstPilot + 4 * n);
    EXPECT_EQ(LeadInPieces(tape), places);
  }
}

// A block of a text repeated packs; the blocks around it, of bytes without
// repeats, go as they are.
TEST(TurboLayout, PacksTheBlocksPackingShortensAndStoresTheOthers) {
  std::vector<uint8_t> bytes = Unpackable(3 * TurboBlockBytes - 100);
  const std::string text = "10 PRINT \"HELLO\": GOTO 10\r\n";
  for (uint32_t i = 0; i < TurboBlockBytes; ++i) bytes[TurboBlockBytes + i] = text[i % text.size()];
  const BinaryAddresses addresses{0x8000, static_cast<uint16_t>(0x8000 + bytes.size() - 1), 0x8000};
  const Layout layout = LayOutTurboBinary(bytes, addresses, Name, DefaultTurboSpeed);
  uint64_t tailMs = 0;
  const std::vector<Block> blocks = BlocksOf(layout.tape, tailMs);
  ASSERT_EQ(blocks.size(), 3u);
  const uint8_t flags[] = {0, TurboPacked, 0};
  for (size_t n = 0; n < blocks.size(); ++n) {
    SCOPED_TRACE(n + 1);
    const Block& block = blocks[n];
    EXPECT_EQ(block.header[1], flags[n]);
    EXPECT_EQ(WordAt(block.header, 2), block.payload.size());
    const auto first = bytes.begin() + static_cast<long>(n * TurboBlockBytes);
    const std::vector<uint8_t> original(first, std::min(first + TurboBlockBytes, bytes.end()));
    if (flags[n] == TurboPacked) {
      EXPECT_LT(block.payload.size(), original.size());
      EXPECT_EQ(UnpackLz4(block.payload.data(), block.payload.size(), original.size()), original);
    } else {
      EXPECT_EQ(block.payload, original);
    }
    std::vector<uint8_t> checked = block.header;
    checked.insert(checked.end(), block.payload.begin(), block.payload.end());
    const uint16_t crc = Crc16(checked.data(), checked.size());
    EXPECT_EQ(block.check,
              (std::vector<uint8_t>{static_cast<uint8_t>(crc >> 8), static_cast<uint8_t>(crc)}));
  }
}

TEST(TurboLayout, RefusesTheRomsTheBiosSpeedLayoutRefuses) {
  struct Case {
    std::vector<uint8_t> rom;
    LayoutNote note;
  };
  std::vector<uint8_t> noHeader = Unpackable(16 * KiB, 0x4010);
  noHeader[0] = 'C';
  const Case cases[] = {
      {Unpackable(48 * KiB, 0x4010), LayoutNote::RomMapper},
      {Unpackable(12 * KiB, 0x4010), LayoutNote::RomSize},
      {noHeader, LayoutNote::RomNoHeader},
  };
  for (const Case& c : cases) {
    const Layout layout = LayOutTurboRom(c.rom, Name, DefaultTurboSpeed);
    EXPECT_TRUE(layout.tape.pieces.empty());
    EXPECT_EQ(layout.messages, (std::vector<LayoutMessage>{{c.note}}));
  }
}

std::vector<uint8_t> FileBytes(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(TurboLayout, MovesTheFirstStageOutOfABinarysWayOrRefusesIt) {
  const TurboLoader stage = TheTurboLoader();
  const uint32_t size = stage.bufferEnd - stage.origin;
  // Its end at F000h at the most, its start at 8000h at the least.
  const auto highest = static_cast<uint16_t>((0xF000 - size) & 0xFF00);
  const uint32_t lowestEnd = 0x8000 + size;
  struct Case {
    const char* what;
    uint16_t start;
    uint32_t size;
    std::optional<uint16_t> origin;
  };
  const Case cases[] = {
      {"ends just before the stage", 0x8000, stage.origin - 0x8000u, stage.origin},
      {"its last byte the stage's first: a page up", 0x8000, stage.origin - 0x8000u + 1,
       static_cast<uint16_t>(stage.origin + 0x100)},
      {"20 KiB from 8000h: above it", 0x8000, 0x5000, 0xD000},
      {"its first byte the buffer's last: a page down", static_cast<uint16_t>(stage.bufferEnd - 1),
       1, static_cast<uint16_t>(stage.origin - 0x100)},
      {"up to the highest place's start", 0x8000, highest - 0x8000u, highest},
      {"a byte into the highest place", 0x8000, highest - 0x8000u + 1, std::nullopt},
      {"from the lowest place's end, up to F37Fh", static_cast<uint16_t>(lowestEnd),
       0xF380 - lowestEnd, 0x8000},
      {"a byte into the lowest place, up to F37Fh", static_cast<uint16_t>(lowestEnd - 1),
       0xF380 - lowestEnd + 1, std::nullopt},
      {"over the whole stage", 0x8000, 0x6000, std::nullopt},
      {"just after the buffer, up to F37Fh", stage.bufferEnd, 0xF37Fu - stage.bufferEnd + 1,
       stage.origin},
      {"one byte into BASIC's work area", stage.bufferEnd, 0xF380u - stage.bufferEnd + 1,
       std::nullopt},
  };
  const std::vector<uint8_t> shifted = FileBytes(QEL_TURBO_LOADER_SHIFTED_BIN);
  ASSERT_EQ(shifted.size(), stage.length);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BinaryAddresses addresses{c.start, static_cast<uint16_t>(c.start + c.size - 1), c.start};
    const Layout layout = LayOutTurboBinary(Unpackable(c.size), addresses, Name, DefaultTurboSpeed);
    if (!c.origin) {
      EXPECT_TRUE(layout.tape.pieces.empty());
      EXPECT_EQ(layout.messages, (std::vector<LayoutMessage>{{LayoutNote::TurboBinaryPlace}}));
      continue;
    }
    ASSERT_TRUE(layout.messages.empty());
    ASSERT_GE(layout.tape.pieces.size(), 5u);
    const std::vector<uint8_t> data = BytesOf(layout.tape, layout.tape.pieces[4]);
    ASSERT_EQ(data.size(), 6 + stage.length);
    const uint16_t origin = *c.origin;
    EXPECT_EQ(WordAt(data, 0), origin);
    EXPECT_EQ(WordAt(data, 2), origin + stage.length - 1);
    EXPECT_EQ(WordAt(data, 4), stage.execute - stage.origin + origin);
    const std::vector<uint8_t> code = StageCode(stage, data);
    if (origin == stage.origin + 0x100) {
      EXPECT_EQ(code, shifted);
    }
    // Each address the stage has of itself, in the stage where it now is.
    ASSERT_GT(stage.relocationCount, 0u);
    for (size_t r = 0; r < stage.relocationCount; ++r) {
      const uint16_t at = stage.relocations[r];
      ASSERT_GE(at, 1u);
      const uint16_t address = WordAt(code, at - 1u);
      EXPECT_GE(address, origin) << at;
      EXPECT_LT(address, origin + size) << at;
      EXPECT_EQ(address - origin,
                WordAt({stage.bytes, stage.bytes + stage.length}, at - 1u) - stage.origin)
          << at;
    }
  }
}

}  // namespace
