// The files found among the blocks of a recording: which blocks make each
// file, what its structure check finds, and the file as a disk keeps it.
// Every block is written here by hand in the MSX's own formats.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "formats/found_files.h"
#include "tests/images/cas_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Blocks = std::vector<Bytes>;

constexpr uint8_t Tokenized = 0xD3, Binary = 0xD0, Ascii = 0xEA;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::array<uint8_t, 6> NameOf(const std::string& name) {
  std::array<uint8_t, 6> field;
  std::copy_n(name.begin(), field.size(), field.begin());
  return field;
}

// Ten times the file-type byte, then the six-byte name.
Bytes Header(uint8_t type, const std::string& name) { return Join({Bytes(10, type), Text(name)}); }

// The first n bytes of a block after the byte a disk file of its kind begins with.
Bytes Disk(uint8_t mark, const Bytes& block, size_t n) {
  return Join({{mark}, Bytes(block.begin(), block.begin() + static_cast<long>(n))});
}

// Programs as MSX BASIC holds them, each line its link (the address of the
// next line), its number, its tokens and 00h, then the zero end link.
// 10 END, from 8001h: the link to 8007h.
const Bytes EndAt8001 = {0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00};
// From 8001h: 10 DATA 1,2:GOTO 256 (DATA 84h, its items as typed, GOTO 89h,
// the line number 0Eh and a word: 00h 01h), 20 A=1.5 (= EFh, 1.5 as a
// single 1Dh 41h 15h 00h 00h), 30 PRINT "0" (91h): bytes 00h inside lines.
const Bytes NumbersAt8001 = {
    0x0F, 0x80, 0x0A, 0x00, 0x84, '1',  ',',  '2',  ':',  0x89, 0x0E, 0x00, 0x01, 0x00,  // 8001h
    0x1B, 0x80, 0x14, 0x00, 0x41, 0xEF, 0x1D, 0x41, 0x15, 0x00, 0x00, 0x00,              // 800Fh
    0x24, 0x80, 0x1E, 0x00, 0x91, '"',  '0',  '"',  0x00,                                // 801Bh
    0x00, 0x00};                                                                         // 8024h
// 10 REM A:B, 20 END, from C001h: a program saved from elsewhere.
const Bytes RemarkAtC001 = {0x0B, 0xC0, 0x0A, 0x00, 0x8F, ' ',  'A', ':', 'B', 0x00,  // C001h
                            0x11, 0xC0, 0x14, 0x00, 0x81, 0x00,                       // C00Bh
                            0x00, 0x00};                                              // C011h

Bytes Changed(Bytes bytes, size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

// CSAVE's block: the program, then zeros.
Bytes Saved(const Bytes& program) { return Join({program, Bytes(7, 0x00)}); }

// A binary's block: start, end, execute, then the bytes held.
Bytes BinaryBlock(uint16_t start, uint16_t end, uint16_t execute, const Bytes& body) {
  auto low = [](uint16_t word) { return static_cast<uint8_t>(word & 0xFF); };
  auto high = [](uint16_t word) { return static_cast<uint8_t>(word >> 8); };
  return Join({{low(start), high(start), low(end), high(end), low(execute), high(execute)}, body});
}

// A text block of 256 bytes: the text, then 1Ah to its end.
Bytes LastTextBlock(const std::string& text) {
  Bytes block = Text(text);
  block.resize(256, 0x1A);
  return block;
}

// A text block of 256 letters, no 1Ah.
Bytes FullTextBlock(char letter) { return Bytes(256, static_cast<uint8_t>(letter)); }

struct CheckCase {
  const char* label;
  Blocks blocks;  // a header, then its data
  FileProblem problem;
  size_t size;
  Bytes diskFile;
};

void ExpectChecked(const CheckCase& c) {
  SCOPED_TRACE(c.label);
  const std::vector<FoundFile> files = FindFiles(c.blocks);
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].problem, c.problem);
  EXPECT_EQ(files[0].size, c.size);
  EXPECT_EQ(files[0].diskFile, c.diskFile);
  std::vector<size_t> all(c.blocks.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  EXPECT_EQ(files[0].blocks, all);
}

TEST(FoundFiles, ABasicProgramIsCheckedByItsLinksAndEndsAtItsZeroLink) {
  const Bytes head = Header(Tokenized, "prog  ");
  const Bytes cut = Bytes(NumbersAt8001.begin(), NumbersAt8001.end() - 2);
  const CheckCase cases[] = {
      // The disk file ends at the zero link; CSAVE's zeros after it are left.
      {"10 END from 8001h",
       {head, Saved(EndAt8001)},
       FileProblem::None,
       8,
       Disk(0xFF, EndAt8001, 8)},
      {"00h in a line number and a single, after DATA",
       {head, Saved(NumbersAt8001)},
       FileProblem::None,
       37,
       Disk(0xFF, NumbersAt8001, 37)},
      {"from C001h, a colon in a remark",
       {head, Saved(RemarkAtC001)},
       FileProblem::None,
       18,
       Disk(0xFF, RemarkAtC001, 18)},
      // CLOAD reads on until it has CSAVE's seven zeros after the end link.
      {"no zeros after the end link",
       {head, NumbersAt8001},
       FileProblem::BasicEnd,
       37,
       Disk(0xFF, NumbersAt8001, 37)},
      {"three of the seven zeros",
       {head, Join({EndAt8001, Bytes(3, 0x00)})},
       FileProblem::BasicEnd,
       8,
       Disk(0xFF, EndAt8001, 8)},
      {"a zero after the end link read wrong",
       {head, Changed(Saved(EndAt8001), 12, 0x04)},
       FileProblem::BasicEnd,
       8,
       Disk(0xFF, EndAt8001, 8)},
      {"an empty program: the end link alone",
       {head, Saved({0x00, 0x00})},
       FileProblem::None,
       2,
       Disk(0xFF, {0x00, 0x00}, 2)},
      // The rest is still read line by line up to the end link.
      {"the second line's link one past the third line",
       {head, Saved(Changed(NumbersAt8001, 14, 0x1C))},
       FileProblem::BasicLinks,
       37,
       Disk(0xFF, Changed(NumbersAt8001, 14, 0x1C), 37)},
      // The first link gives the base: the second no longer agrees with it.
      {"the first line's link one short",
       {head, Saved(Changed(NumbersAt8001, 0, 0x0E))},
       FileProblem::BasicLinks,
       37,
       Disk(0xFF, Changed(NumbersAt8001, 0, 0x0E), 37)},
      {"a link's high byte changed",
       {head, Saved(Changed(RemarkAtC001, 11, 0x80))},
       FileProblem::BasicLinks,
       18,
       Disk(0xFF, Changed(RemarkAtC001, 11, 0x80), 18)},
      // All of the block is what was read.
      {"cut before the end link", {head, cut}, FileProblem::BasicEnd, 35, Disk(0xFF, cut, 35)},
      {"cut inside the second line",
       {head, Bytes(NumbersAt8001.begin(), NumbersAt8001.begin() + 20)},
       FileProblem::BasicEnd,
       20,
       Disk(0xFF, NumbersAt8001, 20)},
      {"an empty block", {head, {}}, FileProblem::BasicEnd, 0, {0xFF}},
      {"one byte", {head, {0x00}}, FileProblem::BasicEnd, 1, {0xFF, 0x00}},
  };
  for (const CheckCase& c : cases) ExpectChecked(c);
}

TEST(FoundFiles, ABinaryHoldsWhatItsAddressesSay) {
  const Bytes head = Header(Binary, "game  ");
  const Bytes exact = BinaryBlock(0xC000, 0xC002, 0xC001, {0x3E, 0x41, 0xC9});
  const Bytes longer = BinaryBlock(0xC000, 0xC002, 0xC001, {0x3E, 0x41, 0xC9, 0x00, 0x00});
  const Bytes shorter = BinaryBlock(0xC000, 0xC003, 0xC000, {0x3E, 0x41});
  const Bytes backwards = BinaryBlock(0xC001, 0xC000, 0xC000, {0xC9, 0xC9});
  const Bytes one = BinaryBlock(0x9000, 0x9000, 0x9000, {0xC9});
  const CheckCase cases[] = {
      {"three bytes at C000h", {head, exact}, FileProblem::None, 3, Disk(0xFE, exact, 9)},
      {"bytes after the end are not the binary's",
       {head, longer},
       FileProblem::None,
       3,
       Disk(0xFE, longer, 9)},
      {"one byte: the end is the start", {head, one}, FileProblem::None, 1, Disk(0xFE, one, 7)},
      {"two of four bytes", {head, shorter}, FileProblem::BinaryLength, 2, Disk(0xFE, shorter, 8)},
      {"the addresses alone",
       {head, BinaryBlock(0xC000, 0xC000, 0xC000, {})},
       FileProblem::BinaryLength,
       0,
       Disk(0xFE, BinaryBlock(0xC000, 0xC000, 0xC000, {}), 6)},
      {"the end before the start: all held is kept",
       {head, backwards},
       FileProblem::BinaryAddresses,
       2,
       Disk(0xFE, backwards, 8)},
      {"a block shorter than its addresses",
       {head, {0x00, 0xC0, 0x02}},
       FileProblem::BinaryLength,
       0,
       {0xFE, 0x00, 0xC0, 0x02}},
  };
  for (const CheckCase& c : cases) ExpectChecked(c);
  const std::vector<FoundFile> files = FindFiles({head, exact});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].file.kind, FileKind::Binary);
  EXPECT_EQ(files[0].file.name, NameOf("game  "));
  EXPECT_EQ(files[0].file.addresses, (BinaryAddresses{0xC000, 0xC002, 0xC001}));
  EXPECT_FALSE(FindFiles({head, {0x00, 0xC0, 0x02}})[0].file.addresses.has_value());
}

TEST(FoundFiles, ATextRunsUpToTheBlockThatHoldsItsEnd) {
  const Bytes head = Header(Ascii, "notes ");
  const std::string line = "10 PRINT\r\n";
  const Bytes a = FullTextBlock('A'), b = FullTextBlock('B');
  const Bytes last = LastTextBlock(line);
  const CheckCase cases[] = {
      {"one block", {head, LastTextBlock(line)}, FileProblem::None, 10, Text(line)},
      {"three blocks",
       {head, a, b, LastTextBlock(line)},
       FileProblem::None,
       522,
       Join({a, b, Text(line)})},
      {"the end first in a block of its own",
       {head, a, LastTextBlock("")},
       FileProblem::None,
       256,
       a},
      // What follows the 1Ah in its block is not the text's.
      {"bytes after the 1Ah",
       {head, Join({Text(line), {0x1A}, Text("junk"), Bytes(241, 'x')})},
       FileProblem::None,
       10,
       Text(line)},
      // LOAD reads every block whole: one short of 256 bytes would not load.
      {"a short last block",
       {head, a, Join({Text(line), {0x1A}})},
       FileProblem::TextShort,
       266,
       Join({a, Text(line)})},
      {"the last block 251 of its 256 bytes",
       {head, a, Bytes(last.begin(), last.end() - 5)},
       FileProblem::TextShort,
       266,
       Join({a, Text(line)})},
      {"no 1Ah before the tape ends", {head, a, b}, FileProblem::TextEnd, 512, Join({a, b})},
      {"an empty block does not end it",
       {head, {}, LastTextBlock(line)},
       FileProblem::TextShort,
       10,
       Text(line)},
  };
  for (const CheckCase& c : cases) ExpectChecked(c);
}

// A file expected among those found: its kind, name, blocks and problem.
struct Expected {
  FileKind kind;
  std::string name;
  std::vector<size_t> blocks;
  FileProblem problem = FileProblem::None;
};

TEST(FoundFiles, EachHeaderBeginsAFileAndBlocksNoHeaderAnnouncedMakeOneOfTheirOwn) {
  const Bytes basic = Header(Tokenized, "boot  "), binary = Header(Binary, "game  ");
  const Bytes text = Header(Ascii, "notes "), program = Saved(EndAt8001);
  const Bytes code = BinaryBlock(0xC000, 0xC000, 0xC000, {0xC9});
  const Bytes own = Text("a loader's own block"), more = Text("and more");
  const std::string blank(6, ' ');
  struct Case {
    const char* label;
    Blocks blocks;
    std::vector<Expected> files;
  };
  const Case cases[] = {
      {"nothing", {}, {}},
      {"a program, a binary and a text",
       {basic, program, binary, code, text, LastTextBlock("x")},
       {{FileKind::Basic, "boot  ", {0, 1}},
        {FileKind::Binary, "game  ", {2, 3}},
        {FileKind::Ascii, "notes ", {4, 5}}}},
      {"a header at the end",
       {basic, program, binary},
       {{FileKind::Basic, "boot  ", {0, 1}},
        {FileKind::Binary, "game  ", {2}, FileProblem::NoData}}},
      {"a header before a header",
       {binary, basic, program},
       {{FileKind::Binary, "game  ", {0}, FileProblem::NoData},
        {FileKind::Basic, "boot  ", {1, 2}}}},
      {"a text's header before a header",
       {text, binary, code},
       {{FileKind::Ascii, "notes ", {0}, FileProblem::NoData},
        {FileKind::Binary, "game  ", {1, 2}}}},
      {"a text's header alone", {text}, {{FileKind::Ascii, "notes ", {0}, FileProblem::NoData}}},
      {"a text that a header cuts short",
       {text, FullTextBlock('A'), basic, program},
       {{FileKind::Ascii, "notes ", {0, 1}, FileProblem::TextEnd},
        {FileKind::Basic, "boot  ", {2, 3}}}},
      // A loader's own blocks, each run of them one file with the blank name.
      {"blocks before the first header",
       {own, more, binary, code},
       {{FileKind::NoHeader, blank, {0, 1}}, {FileKind::Binary, "game  ", {2, 3}}}},
      {"blocks after a binary's one data block, and after a program's",
       {binary, code, own, more, basic, program, own},
       {{FileKind::Binary, "game  ", {0, 1}},
        {FileKind::NoHeader, blank, {2, 3}},
        {FileKind::Basic, "boot  ", {4, 5}},
        {FileKind::NoHeader, blank, {6}}}},
      {"blocks after a text's end",
       {text, LastTextBlock("x"), own},
       {{FileKind::Ascii, "notes ", {0, 1}}, {FileKind::NoHeader, blank, {2}}}},
      // Fifteen bytes cannot be a header, whatever they begin with; a block
      // of type bytes and less than the name was one, cut.
      {"a header cut short",
       {Bytes(basic.begin(), basic.end() - 1), program},
       {{FileKind::NoHeader, blank, {0, 1}, FileProblem::HeaderCut}}},
      {"a header cut after its ten type bytes",
       {Bytes(10, Tokenized)},
       {{FileKind::NoHeader, blank, {0}, FileProblem::HeaderCut}}},
      {"a binary's header cut after four bytes",
       {binary, code, Bytes(4, Binary)},
       {{FileKind::Binary, "game  ", {0, 1}},
        {FileKind::NoHeader, blank, {2}, FileProblem::HeaderCut}}},
      {"nine type bytes and a tenth changed",
       {Changed(basic, 9, 0xD0), program},
       {{FileKind::NoHeader, blank, {0, 1}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::vector<FoundFile> files = FindFiles(c.blocks);
    ASSERT_EQ(files.size(), c.files.size());
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(files[i].file.kind, c.files[i].kind);
      EXPECT_EQ(files[i].file.name, NameOf(c.files[i].name));
      EXPECT_EQ(files[i].blocks, c.files[i].blocks);
      EXPECT_EQ(files[i].problem, c.files[i].problem);
    }
  }
}

TEST(FoundFiles, BlocksNoHeaderAnnouncedAreKeptAsTheyAre) {
  const Blocks blocks = {Text("first"), Text("second block"), Header(Binary, "game  ")};
  const std::vector<FoundFile> files = FindFiles(blocks);
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].size, 17u);  // both blocks
  EXPECT_TRUE(files[0].diskFile.empty());
  EXPECT_EQ(files[0].problem, FileProblem::None);
  EXPECT_TRUE(files[1].diskFile.empty());  // nothing read of the binary
  EXPECT_EQ(files[1].size, 0u);
}

}  // namespace
