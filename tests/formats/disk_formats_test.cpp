// Files saved to an MSX disk are recognised by their header and sent as tape
// carries them; anything that only looks like one is sent whole.
#include "formats/disk_formats.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t ProgramArea = 0x8001;  // where MSX BASIC keeps a program

// A tokenized program image as it stands in memory: each line its link to the
// next line's address, its number, its tokens and 0x00; then the 00 00 end link.
Bytes ProgramImage(const std::vector<std::pair<uint16_t, Bytes>>& lines) {
  Bytes image;
  for (const auto& [number, tokens] : lines) {
    const size_t next = image.size() + 4 + tokens.size() + 1;
    const uint16_t link = static_cast<uint16_t>(ProgramArea + next);
    image.insert(image.end(), {static_cast<uint8_t>(link), static_cast<uint8_t>(link >> 8),
                               static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8)});
    image.insert(image.end(), tokens.begin(), tokens.end());
    image.push_back(0x00);
  }
  image.insert(image.end(), {0x00, 0x00});
  return image;
}

Bytes Join(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TapeData Examine(TapeMode mode, const Bytes& file) {
  return ExamineDiskHeader(mode, file.data(), file.size(), file.size());
}

// 10 PRINT "HI" / 20 END
const Bytes Hello = ProgramImage({{10, {0x91, 0x20, 0x22, 'H', 'I', 0x22}}, {20, {0x81}}});

TEST(DiskFormats, TokenizedProgramLosesOnlyItsMarker) {
  const TapeData data = Examine(CSave, Join({0xFF}, Hello));
  EXPECT_EQ(data.skip, 1u);
  EXPECT_EQ(data.limit, Hello.size());
  EXPECT_FALSE(data.ownAddresses);
}

TEST(DiskFormats, BytesAfterTheEndLinkAreNotSent) {
  const TapeData data = Examine(CSave, Join(Join({0xFF}, Hello), {0x1A, 0x1A, 0x00, 0x55}));
  EXPECT_EQ(data.skip, 1u);
  EXPECT_EQ(data.limit, Hello.size());
}

TEST(DiskFormats, FilesThatAreNoTokenizedDiskImageGoWhole) {
  // A raw image whose first line is 254 bytes long: its link 0x80FF begins
  // the file with 0xFF.
  const Bytes longLine = ProgramImage({{10, Bytes(249, 'A')}});
  ASSERT_EQ(longLine[0], 0xFF);
  const Bytes cases[] = {
      longLine,
      Hello,                                                   // a raw image
      {0xFF},                                                  // a marker and nothing
      {0xFF, 0x10, 0x80, 0x0A, 0x00},                          // a link pointing backwards
      Join({0xFF}, Bytes(Hello.begin(), Hello.end() - 2)),     // no end link
      {0xFF, 0x07, 0x80, 0x0A, 0x00, 0x91, 0x55, 0x00, 0x00},  // line not closed by 0x00
  };
  for (const Bytes& file : cases) {
    const TapeData data = Examine(CSave, file);
    EXPECT_EQ(data.skip, 0u) << file.size();
    EXPECT_EQ(data.limit, UINT64_MAX);
  }
}

// Disk BSAVE's header: 0xFE, start, end, execution address, low bytes first.
Bytes BinaryFile(uint16_t start, uint16_t end, uint16_t execute, size_t dataBytes) {
  Bytes file = {0xFE,
                static_cast<uint8_t>(start),
                static_cast<uint8_t>(start >> 8),
                static_cast<uint8_t>(end),
                static_cast<uint8_t>(end >> 8),
                static_cast<uint8_t>(execute),
                static_cast<uint8_t>(execute >> 8)};
  for (size_t i = 0; i < dataBytes; ++i) file.push_back(static_cast<uint8_t>(i + 1));
  return file;
}

TEST(DiskFormats, DiskBinaryGivesItsOwnAddresses) {
  for (size_t extra : {0u, 1u, 100u}) {  // some disk tools pad the last record
    const TapeData data = Examine(BSave, BinaryFile(0xC000, 0xC0FF, 0xC010, 256 + extra));
    EXPECT_TRUE(data.ownAddresses) << extra;
    EXPECT_EQ(data.skip, 7u);
    EXPECT_EQ(data.limit, 256u);
    EXPECT_EQ(data.start, 0xC000);
    EXPECT_EQ(data.end, 0xC0FF);
    EXPECT_EQ(data.execute, 0xC010);
  }
}

TEST(DiskFormats, FilesThatAreNoDiskBinaryGoRaw) {
  const Bytes cases[] = {
      BinaryFile(0xC000, 0xC0FF, 0xC000, 255),   // one byte short of its header's promise
      BinaryFile(0xC0FF, 0xC000, 0xC000, 256),   // end before start
      BinaryFile(0xC000, 0xC001, 0xC000, 2000),  // far more than a padded record
      {0xFE, 0x00, 0xC0},                        // shorter than the header
      {0xFE},
      {},
  };
  for (const Bytes& file : cases) {
    const TapeData data = Examine(BSave, file);
    EXPECT_FALSE(data.ownAddresses) << file.size();
    EXPECT_EQ(data.skip, 0u);
  }
}

TEST(DiskFormats, EachHeaderCountsOnlyInItsMode) {
  const Bytes program = Join({0xFF}, Hello);
  const Bytes binary = BinaryFile(0xC000, 0xC003, 0xC000, 4);
  EXPECT_EQ(Examine(Save, program).skip, 0u);  // ASCII has no header
  EXPECT_EQ(Examine(BSave, program).skip, 0u);
  EXPECT_EQ(Examine(Save, binary).skip, 0u);
  EXPECT_EQ(Examine(CSave, binary).skip, 0u);
}

}  // namespace
