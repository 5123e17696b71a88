// The table at the end of a recording: each file's row with its blocks
// under it, every doubt of a block and of a file on a line of its own, and
// which files count as in doubt.
#include "record/found_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ReadBlock Block(uint64_t toneStart, double baud, bool inverted, uint8_t quality) {
  ReadBlock block;
  block.toneStart = toneStart;
  block.baud = baud;
  block.inverted = inverted;
  block.quality = quality;
  return block;
}

FoundFile File(FileKind kind, const char* name, std::vector<size_t> blocks, size_t size) {
  FoundFile found;
  found.file.kind = kind;
  std::copy(name, name + 6, found.file.name.begin());
  found.blocks = std::move(blocks);
  found.size = size;
  return found;
}

constexpr uint32_t Rate = 48000;

TEST(FoundTable, PutsEachBlockAndDoubtUnderItsFile) {
  std::vector<ReadBlock> blocks = {
      Block(0, 1199.6, false, 97),  // a measured rate is given whole
      Block(8 * Rate, 1200.4, false, 96),
      Block(75 * Rate, 2412.0, true, 41),  // 1:15 into the recording
      Block(83 * Rate, 2400.0, true, 12),
  };
  blocks[2].edgeBytes = 2;
  blocks[3].frameErrors = 1;
  blocks[3].cut = true;
  FoundFile game = File(FileKind::Binary, "GAME  ", {2, 3}, 256);
  game.file.addresses = BinaryAddresses{0xC000, 0xC0FF, 0xC010};
  game.problem = FileProblem::BinaryLength;
  const std::vector<FoundFile> files = {File(FileKind::Basic, "sample", {0, 1}, 18), game};
  const std::vector<std::string> expected = {
      "  #  Name      Kind        Bytes  Start   End     Exec\n",
      "  1  \"sample\"  BASIC          18\n",
      "     block 1  at 0:00  1200 baud  polarity normal  quality 97\n",
      "     block 2  at 0:08  1200 baud  polarity normal  quality 96\n",
      "  2  \"GAME  \"  binary        256  &HC000  &HC0FF  &HC010\n",
      "     block 3  at 1:15  2412 baud  polarity inverted  quality 41\n",
      "       doubt: 2 bytes had a bit read at the edge of the bit window\n",
      "     block 4  at 1:23  2400 baud  polarity inverted  quality 12\n",
      "       doubt: 1 bytes had a wrong start or stop bit\n",
      "       doubt: the block is cut off\n",
      "       doubt: the data is shorter than its addresses say\n",
  };
  EXPECT_EQ(FoundTableLines(blocks, files, Rate, Language::English), expected);
  EXPECT_FALSE(FileInDoubt(files[0], blocks));
  EXPECT_TRUE(FileInDoubt(files[1], blocks));
}

TEST(FoundTable, CountsAFileInDoubtByItsBlocksOrItsStructure) {
  std::vector<ReadBlock> blocks = {Block(0, 1200, false, 90), Block(Rate, 1200, false, 90)};
  FoundFile file = File(FileKind::Ascii, "README", {0, 1}, 300);
  EXPECT_FALSE(FileInDoubt(file, blocks));
  file.problem = FileProblem::TextEnd;  // read clean, but the text has no end
  EXPECT_TRUE(FileInDoubt(file, blocks));
  file.problem = FileProblem::None;
  blocks[1].cut = true;
  EXPECT_TRUE(FileInDoubt(file, blocks));
}

}  // namespace
