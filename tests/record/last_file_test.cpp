// The last file a live recording shows, kept up block by block from the
// last file's blocks alone: after every block the same as the files of the
// whole recording so far tell.
#include "record/last_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The header's type byte, ten times, then the six of the name.
constexpr uint8_t Tokenized = 0xD3, Binary = 0xD0, Ascii = 0xEA;
constexpr size_t TypeRepeats = 10;
constexpr size_t TextBlockLength = 256;
// Its presence decides whether a text still waits: FullText has none, LastText closes with it.
constexpr uint8_t EndOfText = 0x1A;

// Fills the whole length with the type, then writes the name over the tail: six letters make 16
// bytes.
Bytes Header(uint8_t type, const std::string& name) {
  Bytes bytes(TypeRepeats + name.size(), type);
  std::copy(name.begin(), name.end(), bytes.begin() + TypeRepeats);
  return bytes;
}
const Bytes Program = {0x00, 0x00, 0x00};
// Low byte first: C000h to C002h, so three bytes follow the addresses.
const Bytes BinaryData = {0x00, 0xC0, 0x02, 0xC0, 0x00,
                          0xC0, 0x3E, 0x41, 0xC9};  // start, end, execute
const Bytes FullText(TextBlockLength, 'A');
const Bytes LastText = {'1', '0', ' ', 'E', 'N', 'D', '\r', '\n', EndOfText};
// Does not begin with a repeated type byte, so it is not taken for a header.
const Bytes Unannounced = {0x01, 0x02, 0x03};

struct Case {
  const char* name;
  std::vector<Bytes> blocks;
  LastFile last;
};

// GoogleTest finds this by the type's namespace and prints the name instead of the blocks' bytes.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class LastFileCases : public ::testing::TestWithParam<Case> {};

// Finding the files anew from all blocks so far is the measure for the watch, which is given one
// block at a time; a difference shows at the block that caused it.
TEST_P(LastFileCases, AfterEveryBlockAsTheWholeRecordingTells) {
  const Case& c = GetParam();
  LastFileWatch watch;
  std::vector<Bytes> sofar;
  for (const Bytes& block : c.blocks) {
    watch.Add(block);
    sofar.push_back(block);
    EXPECT_EQ(watch.Last(), LastFileOf(FindFiles(sofar))) << "after block " << sofar.size();
  }
  // The written expectation catches a mistake both ways share, and is the only check where there
  // are no blocks.
  EXPECT_EQ(watch.Last().text, c.last.text);
  EXPECT_EQ(watch.Last().awaitingData, c.last.awaitingData);
}

const Bytes Prog = Header(Tokenized, "PROG01");
const Bytes Notes = Header(Ascii, "NOTES1");
const Bytes Game = Header(Binary, "GAME01");

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation. A header ends a text that has not reached its end byte, and blocks without a header
// after a complete file become a custom file with a blank name.
INSTANTIATE_TEST_SUITE_P(
    Recordings, LastFileCases,
    ::testing::Values(
        Case{"Nothing", {}, {"", false}},
        Case{"HeaderAloneWaitsForItsData", {Prog}, {"\"PROG01\" BASIC", true}},
        Case{"ProgramWithItsData", {Prog, Program}, {"\"PROG01\" BASIC", false}},
        Case{"TextWaitsForItsEnd", {Notes, FullText}, {"\"NOTES1\" ASCII", true}},
        Case{"TextEnded", {Notes, FullText, FullText, LastText}, {"\"NOTES1\" ASCII", false}},
        Case{"BinaryHeaderAfterText",
             {Notes, FullText, LastText, Game},
             {"\"GAME01\" binary", true}},
        Case{"HeaderCutsTextShort", {Notes, FullText, Prog, Program}, {"\"PROG01\" BASIC", false}},
        Case{"UnannouncedBlocksAfterFile",
             {Prog, Program, Unannounced, Unannounced, Unannounced},
             {"\"      \" custom", false}},
        Case{"HeaderAfterUnannouncedBlocks",
             {Unannounced, Unannounced, Game, BinaryData},
             {"\"GAME01\" binary", false}},
        Case{"FilesOneAfterAnother",
             {Prog, Program, Game, BinaryData, Notes, LastText, Prog},
             {"\"PROG01\" BASIC", true}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
