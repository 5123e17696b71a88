// The rows of --list, worked out by hand from the MSX tape format: each
// file's name as CLOAD"..." matches it, its kind, the bytes of its data
// blocks, a binary's addresses, where it starts and how long it plays, and
// what to type for it.
//
// Times at 1200 baud, floored to the second: the long tone is 800 units of
// ten 1-bits (6.667 s), the short tone 200 (1.667 s), the gap before a data
// block 100 units of silence (0.833 s); a byte is 11 bits (9.17 ms), a file
// header 16 bytes (0.147 s); a later file of an image waits the 2 s pause
// first.
#include "play/tape_list.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "formats/cas_image.h"
#include "formats/raw_layout.h"
#include "tsx/tsx_image.h"
#include "play/msx_typing.h"
#include "synth/tape_renderer.h"
#include "tests/images/cas_bytes.h"
#include "tests/images/tsx_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Name = std::array<uint8_t, 6>;
using Lines = std::vector<std::string>;

constexpr uint32_t Rate = 48000;
constexpr uint32_t DefaultPauseMs = 2000;

const std::string Heading =
    "  #  Name      Kind        Bytes  Start   End     Exec        At  Length";

Name NameOf(const std::string& name) {
  Name field;
  std::copy_n(name.begin(), field.size(), field.begin());
  return field;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A binary's address block: start, end, execution address, low byte first.
Bytes Addresses(uint16_t start, uint16_t end, uint16_t execute) {
  auto low = [](uint16_t word) { return static_cast<uint8_t>(word & 0xFF); };
  auto high = [](uint16_t word) { return static_cast<uint8_t>(word >> 8); };
  return {low(start), high(start), low(end), high(end), low(execute), high(execute)};
}

// The list's lines at 1200 baud, without their line ends.
Lines ListOf(const Layout& layout, Language language = Language::English) {
  SignalSettings settings;
  settings.rate = Rate;
  std::vector<uint64_t> starts;
  for (const PieceStart& start : CountTapeSamples(layout.tape, settings, false).starts) {
    starts.push_back(start.sample);
  }
  Lines lines = TapeListLines(layout, starts, Rate, language);
  for (std::string& line : lines) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  }
  return lines;
}

struct RawCase {
  const char* what;
  TapeMode mode;
  Bytes file;
  const char* name;
  Lines lines;
};

const RawCase RawCases[] = {
    // The program and CSAVE's seven zeros: 15 bytes. 6.667 + 0.147 + 0.833 +
    // 1.667 + 15 bytes 0.138 = 9.45 s.
    {"qelcsave: a tokenized program",
     CSave,
     EndProgram,
     "hello.",
     {Heading, "  1  \"hello.\"  BASIC          15                            0:00    0:09",
      "     Type on the MSX: CLOAD, then RUN"}},
    // A raw binary loads at 0000 to size - 1 and runs from 0000; the data
    // block is its 6 address bytes and 100: 9.315 + 0.972 = 10.29 s.
    {"qelbsave: a raw binary",
     BSave,
     Bytes(100, 0x00),
     "GAME.B",
     {Heading, "  1  \"GAME.B\"  binary        100  &H0000  &H0063  &H0000    0:00    0:10",
      "     Type on the MSX: BLOAD\"CAS:\",R"}},
    // 300 bytes of text go in two blocks of 256, each after its gap and
    // short tone: 6.813 + 2 x 2.5 + 512 bytes 4.693 = 16.51 s.
    {"qelsave: a text",
     Save,
     Bytes(300, 'A'),
     "list.t",
     {Heading, "  1  \"list.t\"  ASCII         512                            0:00    0:16",
      "     Type on the MSX: RUN\"CAS:\" (or LOAD\"CAS:\")"}},
    // A disk BSAVE file of C000 to C00F, saved with execution address 0000:
    // ,R would jump to 0000, so it is started at C000. 9.315 + 22 bytes
    // 0.202 = 9.52 s.
    {"qelbsave: execution outside what it loads",
     BSave,
     Join({{0xFE}, Addresses(0xC000, 0xC00F, 0x0000), Bytes(16, 0xC9)}),
     "prog.b",
     {Heading, "  1  \"prog.b\"  binary         16  &HC000  &HC00F  &H0000    0:00    0:09",
      "     Type on the MSX: BLOAD\"CAS:\":DEFUSR=&HC000:A=USR(0)"}},
};

TEST(TapeList, ARawFileOfEachMode) {
  for (const RawCase& c : RawCases) {
    EXPECT_EQ(ListOf(LayOutRawFile(c.mode, c.file, NameOf(c.name))), c.lines) << c.what;
  }
}

// LOADER loads GAME, which loads DATA: the three kinds, and the later two
// say that the file before usually loads them.
TEST(TapeList, AThreeFileCasImage) {
  const Bytes image = CasImageOf(
      {
          Header(0xD3, "LOADER"),
          Join({EndProgram, Bytes(7, 0x00)}),
          Header(0xD0, "GAME  "),
          Join({Addresses(0xC000, 0xC0FF, 0xC000), Bytes(256, 0x3E)}),
          Header(0xEA, "DATA  "),
          Join({Text("10 PRINT 1\r\n"), Bytes(244, 0x1A)}),
      },
      true);
  // LOADER: 9.45 s as above. GAME: the pause 2 + 6.667 + 0.147 + 2.5 + 262
  // bytes 2.402 = 13.72 s, from 9.45. DATA: 2 + 6.813 + 2.5 + 256 bytes
  // 2.347 = 13.66 s, from 23.17.
  const Lines expected = {
      Heading,
      "  1  \"LOADER\"  BASIC          15                            0:00    0:09",
      "     Type on the MSX: CLOAD, then RUN",
      "  2  \"GAME  \"  binary        256  &HC000  &HC0FF  &HC000    0:09    0:13",
      "     Usually the file before loads it; else: BLOAD\"CAS:\",R",
      "  3  \"DATA  \"  ASCII         256                            0:23    0:13",
      "     Usually the file before loads it; else: RUN\"CAS:\"",
  };
  EXPECT_EQ(ListOf(LayOutCasImage(image, DefaultPauseMs)), expected);
}

// Blocks before any file header: a file of the blank name that no header
// announced, which only the tape's own loader reads.
TEST(TapeList, BlocksOfNoHeader) {
  const Bytes image = CasImageOf(
      {Bytes(8, 0x55), Header(0xD3, "LOADER"), Join({EndProgram, Bytes(7, 0x00)})}, true);
  // The stray block: its long tone and 8 bytes, 6.74 s. LOADER: 2 + 9.45.
  const Lines expected = {
      Heading,
      "  1  \"      \"  custom          8                            0:00    0:06",
      "     No MSX header: blocks that the tape's own loader reads",
      "  2  \"LOADER\"  BASIC          15                            0:06    0:11",
      "     Usually the file before loads it; else: CLOAD, then RUN",
  };
  EXPECT_EQ(ListOf(LayOutCasImage(image, DefaultPauseMs)), expected);
}

// A timed image: the file its MSX header names and the blocks it holds. An
// MSX block's bit is 2916 T-states whatever its value (two pulses of 1458
// or four of 729), a byte 11 bits: 32076 T-states. Header block: 8000 pilot
// pulses of 729 and 16 bytes, 6345216 T-states (1.813 s), then 1 s of
// pause; data block: 2000 pilot pulses and 38 bytes, 2676888 (0.765 s),
// and 1 s: 4.58 s in all.
TEST(TapeList, ATsxImage) {
  const ImageBytes image =
      TsxBuilder()
          .MsxBlock(1000, 8000, Header(0xD0, "TSXBIN"))
          .MsxBlock(1000, 2000, Join({Addresses(0xD000, 0xD01F, 0xD000), Bytes(32, 0x00)}))
          .bytes();
  const Lines expected = {
      Heading,
      "  1  \"TSXBIN\"  binary         32  &HD000  &HD01F  &HD000    0:00    0:04",
      "     Type on the MSX: BLOAD\"CAS:\",R",
      "     block 1: ID 4B, MSX data",
      "     block 2: ID 4B, MSX data",
  };
  EXPECT_EQ(ListOf(LayOutTsxImage(image, NameOf("tsx.ts"))), expected);
}

// No MSX header names it: the image's own name, the kind of its first
// block (a tone, 0x12), no data; 100 pulses of 2000 T-states and 0.5 s.
TEST(TapeList, ATsxImageOfNoMsxHeader) {
  const ImageBytes image = TsxBuilder().PureTone(2000, 100).Pause(500).bytes();
  const Lines expected = {
      Heading,
      "  1  \"tones.\"  ID 12           0                            0:00    0:00",
      "     No MSX header: blocks that the tape's own loader reads",
      "     block 1: ID 12, tone",
      "     block 2: ID 20, pause",
  };
  EXPECT_EQ(ListOf(LayOutTsxImage(image, NameOf("tones."))), expected);
}

// Each block that sounds, once however often a loop plays it, with its ID
// and its kind; a pause of 0 stops the tape. Blocks 1 and 3 (the loop's
// start and end) sound nothing.
TEST(TapeList, EachBlockOnceWithItsKind) {
  const Bytes data = {0x01, 0x02, 0x03};
  const ImageBytes image = TsxBuilder()
                               .LoopStart(3)
                               .PureTone(2000, 10)
                               .LoopEnd()
                               .Pause(0)
                               .PureData(855, 1710, 8, 10, data)
                               .PulseSequence({600, 700})
                               .StandardData(10, data)
                               .DirectRecording(79, 10, 8, data)
                               .TurboData(2168, 667, 735, 855, 1710, 100, 8, 10, data)
                               .Pause(100)
                               .bytes();
  const Lines lines = ListOf(LayOutTsxImage(image, NameOf("blocks")));
  const Lines blocks(lines.begin() + 3, lines.end());
  const Lines expected = {
      "     block 2: ID 12, tone",          "     block 4: ID 20, stop of the tape",
      "     block 5: ID 14, pure data",     "     block 6: ID 13, pulse sequence",
      "     block 7: ID 10, standard data", "     block 8: ID 15, direct recording",
      "     block 9: ID 11, turbo data",    "     block 10: ID 20, pause",
  };
  EXPECT_EQ(blocks, expected);
}

struct NameCase {
  const char* what;
  Name name;
  const char* quoted;
};

TEST(TapeList, NamesAreQuotedSafely) {
  const NameCase cases[] = {
      {"trailing spaces show", NameOf("AB    "), "\"AB    \""},
      {"a quote and a backslash after a backslash", NameOf("a\"b\\c."), "\"a\\\"b\\\\c.\""},
      // Shift-JIS, a control byte and DEL as \xNN
      {"bytes outside printable ASCII",
       {0x82, 0xA0, 'A', 0x07, 0x7F, ' '},
       "\"\\x82\\xA0A\\x07\\x7F \""},
  };
  for (const NameCase& c : cases) EXPECT_EQ(QuotedName(c.name), c.quoted) << c.what;
}

// The widest rows there are: files of 67108864 bytes and of 100 minutes
// each, a later binary started by USR. Every line within 79 columns in
// both languages, and every word of the heading over its column of the
// binary's row (a left-aligned column starts where its word does, a
// right-aligned one ends where its word does).
Layout WidestLayout(std::vector<uint64_t>& starts) {
  Tape tape;
  const TapeFile files[] = {
      {NameOf("LOADER"), FileKind::Basic},
      {NameOf("GAME  "), FileKind::Binary, 0, BinaryAddresses{0xC000, 0xFFFF, 0}},
      {NameOf("TEXT  "), FileKind::Ascii},
      {NameOf("BINARY"), FileKind::Binary}};
  for (const TapeFile& file : files) {
    AddFile(tape, file);
    AddTone(tape, LongTone, true);
    AddStoredBytes(tape, 0, 67108864, PieceRole::Data);
  }
  const uint64_t minutes100 = 6000ull * Rate;
  starts = {0,
            1,
            minutes100,
            minutes100 + 1,
            2 * minutes100,
            2 * minutes100 + 1,
            3 * minutes100,
            3 * minutes100 + 1,
            4 * minutes100};
  return LaidOut(std::move(tape));
}

// Each column of the line: its character, or '#' for both columns of a
// wide one.
std::string Columns(const std::string& line) {
  std::string columns;
  for (size_t i = 0; i < line.size(); ++i) {
    const auto byte = static_cast<uint8_t>(line[i]);
    if (byte < 0x80) {
      columns += line[i];
    } else if ((byte & 0xC0) != 0x80) {
      columns += "##";
    }
  }
  return columns;
}

TEST(TapeList, RowsStayWithin79ColumnsUnderTheirHeadings) {
  std::vector<uint64_t> starts;
  const Layout layout = WidestLayout(starts);
  for (const Language language : {Language::Japanese, Language::English}) {
    const Lines lines = TapeListLines(layout, starts, Rate, language);
    ASSERT_EQ(lines.size(), 9u);
    for (const std::string& line : lines) EXPECT_LE(DisplayColumns(line), 79u) << line;
    const std::string heading = Columns(lines[0]);
    const std::string binary = Columns(lines[3]);
    for (size_t at = 0; at < heading.size(); ++at) {
      if (heading[at] == ' ') continue;
      size_t end = heading.find(' ', at);
      if (end == std::string::npos) end = heading.size();
      ASSERT_LT(end - 1, binary.size()) << lines[0];
      EXPECT_NE(binary[at], ' ') << "column " << at << ": " << lines[0] << " / " << lines[3];
      EXPECT_NE(binary[end - 1], ' ')
          << "column " << end - 1 << ": " << lines[0] << " / " << lines[3];
      at = end;
    }
  }
  // The figures of the widest binary row: 67108864 bytes less its address
  // block, from 100 minutes for 100.
  EXPECT_NE(TapeListLines(layout, starts, Rate, Language::English)[3].find(
                "67108858  &HC000  &HFFFF  &H0000  100:00  100:00"),
            std::string::npos);
}

struct TypingCase {
  const char* what;
  TapeFile file;
  const char* command;  // the progress line's
};

// What to type for each kind of file, as the progress line names it.
TEST(MsxTyping, TheCommandForEachKind) {
  const TypingCase cases[] = {
      {"a program", {BlankName, FileKind::Basic}, "CLOAD, then RUN"},
      {"a binary run from its start",
       {BlankName, FileKind::Binary, 0, BinaryAddresses{0xC000, 0xC0FF, 0xC000}},
       "BLOAD\"CAS:\",R"},
      {"run from its end",
       {BlankName, FileKind::Binary, 0, BinaryAddresses{0xC000, 0xC0FF, 0xC0FF}},
       "BLOAD\"CAS:\",R"},
      {"execution below the start",
       {BlankName, FileKind::Binary, 0, BinaryAddresses{0x9000, 0xA000, 0x8FFF}},
       "BLOAD\"CAS:\":DEFUSR=&H9000:A=USR(0)"},
      {"execution beyond the end",
       {BlankName, FileKind::Binary, 0, BinaryAddresses{0x9000, 0xA000, 0xA001}},
       "BLOAD\"CAS:\":DEFUSR=&H9000:A=USR(0)"},
      {"a binary of no address block", {BlankName, FileKind::Binary}, "BLOAD\"CAS:\",R"},
      {"a text", {BlankName, FileKind::Ascii}, "RUN\"CAS:\""},
      {"no header", {BlankName, FileKind::NoHeader}, ""},
      {"a timed image's own", {BlankName, FileKind::ImageBlock, 0x12}, ""},
  };
  for (const TypingCase& c : cases) EXPECT_EQ(TypedCommand(c.file), c.command) << c.what;
}

}  // namespace
