// The layout of TSX images: each block kind in a small image, laid out as
// the format describes it (the pieces and runs written out by hand), and bad
// images, of which the blocks that make sense are laid out.
#include "tsx/tsx_image.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tsx/pulse_layout.h"
#include "tsx/tsx_blocks.h"
#include "tests/images/tsx_builder.h"

namespace {

// A level that is neither Low nor High prints as C, the centre line that a pause rests on.
char LevelLetter(PulseLevel level) {
  return level == PulseLevel::Low ? 'L' : level == PulseLevel::High ? 'H' : 'C';
}

// One line a piece: block:ID, kind, role, '*' where a pause may begin, then
// its runs as TxCOUNT and the first level, or its data.
std::string Describe(const Tape& tape) {
  std::string text;
  // Indexed by the numeric value of PieceRole, so the order here must match the order of its
  // enumerators. Reordering them would misname roles or read past the table.
  static const char* const Roles[] = {"header", "data", "gap"};
  for (const TapePiece& piece : tape.pieces) {
    // One buffer serves the piece and then each of its runs, so it is appended to the text before
    // the next snprintf overwrites it.
    char line[160];
    std::snprintf(line, sizeof line, "%u:%02X %s %s%s", piece.imageBlock, piece.imageBlockId,
                  piece.kind == PieceKind::Pulses      ? "pulses"
                  : piece.kind == PieceKind::PulseData ? "data"
                  : piece.kind == PieceKind::Stop      ? "stop"
                                                       : "other",
                  Roles[static_cast<int>(piece.role)], piece.blockStart ? "*" : "");
    text += line;
    if (piece.kind == PieceKind::Pulses) {
      // For a Pulses piece, first and count select a stretch of the tape's shared pulses. For a
      // PulseData piece, first selects one entry of pulseData instead.
      for (uint64_t i = piece.first; i < piece.first + piece.count; ++i) {
        const PulseRun& run = tape.pulses[i];
        std::snprintf(line, sizeof line, " %ux%u%c", run.tstates, run.count,
                      LevelLetter(run.level));
        text += line;
      }
    } else if (piece.kind == PieceKind::PulseData) {
      const PulseBits& b = tape.pulseData[piece.first];
      // Prints the first level, then count@offset/bits and the bit order. "L 2@27/8 lsb" is two
      // bytes from offset 27 of the image, all 8 bits of the last one used, least significant bit
      // first, starting Low.
      std::snprintf(line, sizeof line, " %c %llu@%llu/%u %s", LevelLetter(b.firstLevel),
                    static_cast<unsigned long long>(b.byteCount),
                    static_cast<unsigned long long>(b.firstByte), b.lastByteBits,
                    b.msbFirst ? "msb" : "lsb");
      text += line;
      // A direct recording has one duration, that of a sample, kept in the first slot. Other data
      // has a pulse length and a pulse count for a 0 bit, then for a 1 bit, then the bits put
      // before and after every byte: "1458x2 729x4 lead 1 of 0 trail 2 of 1".
      if (b.direct) {
        std::snprintf(line, sizeof line, " direct %u", b.pulseTStates[0]);
      } else {
        std::snprintf(line, sizeof line, " %ux%u %ux%u lead %u of %u trail %u of %u",
                      b.pulseTStates[0], b.pulsesPerBit[0], b.pulseTStates[1], b.pulsesPerBit[1],
                      b.leadingBits, b.leadingValue, b.trailingBits, b.trailingValue);
      }
      text += line;
    }
    text += '\n';
  }
  return text;
}

// Where the layout stopped reading the image, as its messages say.
enum class ImageEnd { Whole, CutShort, NoLength, OverLimit, BadVersion };

// The layout's messages, field by field.
struct Report {
  // Stays Whole unless one of the four stopping messages arrives, so an image read to its end
  // needs no message to say so.
  ImageEnd end = ImageEnd::Whole;
  uint32_t block = 0;  // where it stopped
  uint8_t blockId = 0;
  uint32_t hours = 0;  // of the limit gone beyond
  uint32_t skipped = 0;
  uint32_t firstSkipped = 0;
  uint32_t endlessLoop = 0;
  bool nothing = false;  // the image holds no signal
};

// Folds the messages into one Report. A field whose message does not come keeps its zero, and a
// second message of the same kind would overwrite the first. The switch lists the notes without a
// default, so a compiler that warns of unhandled enumerators points here when one is added.
Report ReportOf(const std::vector<LayoutMessage>& messages) {
  Report report;
  for (const LayoutMessage& m : messages) {
    switch (m.note) {
      case LayoutNote::BlocksSkipped:
        // One message stands for all the skipped blocks: the count is their total and the block
        // number is that of the first.
        report.skipped = m.count, report.firstSkipped = m.block;
        break;
      case LayoutNote::EndlessLoop:
        report.endlessLoop = m.block;
        break;
      case LayoutNote::NothingToPlay:
        report.nothing = true;
        break;
      case LayoutNote::CutShort:
      case LayoutNote::NoLength:
      case LayoutNote::OverLimit:
      case LayoutNote::BadVersion:
        report.end = m.note == LayoutNote::CutShort    ? ImageEnd::CutShort
                     : m.note == LayoutNote::NoLength  ? ImageEnd::NoLength
                     : m.note == LayoutNote::OverLimit ? ImageEnd::OverLimit
                                                       : ImageEnd::BadVersion;
        report.block = m.block, report.blockId = m.id, report.hours = m.hours;
        break;
      // Notes that a TSX layout has no cause to give. ADD_FAILURE marks the test as failed but
      // lets it run on, so the comparisons that follow are still printed.
      case LayoutNote::TooLarge:
      case LayoutNote::NotCasImage:
      case LayoutNote::NotTsxImage:
      case LayoutNote::RomMapper:
      case LayoutNote::RomSize:
      case LayoutNote::RomNoHeader:
      case LayoutNote::TurboBinaryPlace:
      case LayoutNote::TooManyBlocks:
      case LayoutNote::BiosSpeedOnly:
        ADD_FAILURE() << "another format's message";
        break;
    }
  }
  return report;
}

struct Laid {
  Report report;
  Tape tape;
};

// Lays out an image under the fixed six-character name "image ", which shows up as the file's name
// when no header supplies one. A baud rate of 0 leaves the 0x4B blocks at the timing written in
// the image.
Laid LayOut(const TsxBuilder& image, uint32_t msxBaud = 0) {
  Layout layout = LayOutTsxImage(image.bytes(), {'i', 'm', 'a', 'g', 'e', ' '}, msxBaud);
  return {ReportOf(layout.messages), std::move(layout.tape)};
}

// The text in what labels a failure, and pieces is compared with the whole output of Describe, so
// a change to that format means changing every expected string.
struct LayoutCase {
  const char* what;
  TsxBuilder image;
  std::string pieces;
};

// Offsets in the expected data: the image header is 10 bytes, a block's body
// begins after its ID byte.
std::vector<LayoutCase> BlockCases() {
  std::vector<LayoutCase> cases;
  // The data starts at 15: 10 bytes of header, the ID, a pause word and a length word. From Low,
  // 8063 pilot and 2 sync pulses are an odd number, so the data begins High; its bits are two
  // pulses each, so the gap begins High too. The 1000 ms are 3,500,000 T-states: 3500 at that
  // level and 3,496,500 at the centre. After the pause the second block starts Low again.
  cases.push_back({"0x10: standard timing, the pilot by the flag byte, a pause after a header",
                   TsxBuilder().StandardData(1000, {0x00, 1, 2, 3}).StandardData(0, {0xFF, 9}),
                   "1:10 pulses header* 2168x8063L 667x1H 735x1L\n"
                   "1:10 data data H 4@15/8 msb 855x2 1710x2 lead 0 of 0 trail 0 of 0\n"
                   "1:10 pulses gap 3500x1H 3496500x1C\n"
                   "2:10 pulses header* 2168x3223L 667x1H 735x1L\n"
                   "2:10 data data H 2@24/8 msb 855x2 1710x2 lead 0 of 0 trail 0 of 0\n"});
  // Five pilot and two sync pulses make seven, so the data begins High. The fields after the ID
  // take 18 bytes, which puts the data at 10 + 1 + 18 = 29, and only 3 bits of its one byte count.
  cases.push_back({"0x11: its own timing and the used bits of the last byte",
                   TsxBuilder().TurboData(1000, 500, 600, 300, 600, 5, 3, 0, {0xE0}),
                   "1:11 pulses header* 1000x5L 500x1H 600x1L\n"
                   "1:11 data data H 1@29/3 msb 300x2 600x2 lead 0 of 0 trail 0 of 0\n"});
  // The level carries over from block to block: four tone pulses end where they began, so the
  // sequence starts Low and runs L, H, L, H. The two equal 200s become one run, whose letter is
  // the level of its first pulse. Signal is under way from block 2 on, hence no '*' there.
  cases.push_back({"0x12, 0x13, 0x14: a tone, pulses of a run joined, data without a pilot",
                   TsxBuilder()
                       .PureTone(100, 4)
                       .PulseSequence({100, 200, 200, 300})
                       .PureData(500, 1000, 8, 0, {0xF0}),
                   "1:12 pulses header* 100x4L\n"
                   "2:13 pulses header 100x1L 200x2H 300x1H\n"
                   "3:14 data data L 1@36/8 msb 500x2 1000x2 lead 0 of 0 trail 0 of 0\n"});
  // The last of the eight samples is a 1, so the pause first holds High for 3500 T-states. The
  // other 99 ms, 346,500 T-states, are at the centre line.
  cases.push_back({"0x15 and 0x20: a pause holds the recording's last level (1) for 1 ms",
                   TsxBuilder().DirectRecording(79, 0, 8, {0x01}).Pause(100),
                   "1:15 data data* L 1@19/8 msb direct 79\n"
                   "2:20 pulses gap 3500x1H 346500x1C\n"});
  cases.push_back({"0x20 with nothing to end: the centre line alone, where a pause may begin",
                   TsxBuilder().Pause(500).Pause(500).PureTone(100, 2),
                   "1:20 pulses gap* 1750000x1C\n"
                   "2:20 pulses gap* 1750000x1C\n"
                   "3:12 pulses header* 100x2L\n"});
  // The first 0x20 only gives the last pulse its closing millisecond. The stop is laid out once
  // however many 0x20 of 0 follow each other, here under the number of the second, and it depends
  // on signal coming after it: the final 0x20 adds none.
  cases.push_back(
      {"0x20 of 0: the last pulse ended, one stop before the next signal, none at the end",
       TsxBuilder().PureTone(100, 2).Pause(0).Pause(0).PureTone(100, 2).Pause(0),
       "1:12 pulses header* 100x2L\n"
       "2:20 pulses gap 3500x1L\n"
       "3:20 stop gap*\n"
       "4:12 pulses header* 100x2L\n"
       "5:20 pulses gap 3500x1L\n"});
  cases.push_back({"0x20 of 0 before any signal stops nothing",
                   TsxBuilder().Pause(0).PureTone(100, 2), "2:12 pulses header* 100x2L\n"});
  // Group one ends after a 10 ms pause, so its end becomes a stop. Group two ends straight after a
  // tone: there is no stop, and block 8 goes on without a '*'. The last group end follows silence
  // but has no signal after it, so it lays out nothing.
  cases.push_back({"0x21/0x22: a group that ends in silence stops the tape; one that does not, not",
                   TsxBuilder()
                       .GroupStart("one")
                       .PureTone(100, 2)
                       .Pause(10)
                       .GroupEnd()
                       .GroupStart("two")
                       .PureTone(100, 2)
                       .GroupEnd()
                       .PureTone(200, 2)
                       .Pause(10)
                       .GroupEnd(),
                   "2:12 pulses header* 100x2L\n"
                   "3:20 pulses gap 3500x1L 31500x1C\n"
                   "4:22 stop gap*\n"
                   "6:12 pulses header* 100x2L\n"
                   "8:12 pulses header 200x2L\n"
                   "9:20 pulses gap 3500x1L 31500x1C\n"});
  // Three passes of 3 pulses are 9. An odd pass leaves the level flipped, so the next pass carries
  // on the alternation and the joined run has the same levels as the separate passes.
  cases.push_back({"0x24/0x25: a loop of one block joins its passes into one run",
                   TsxBuilder().LoopStart(3).PureTone(100, 3).LoopEnd(),
                   "2:12 pulses header* 100x9L\n"});
  // A pause of 1 ms is used up by the hold of the last level, so no centre-line run follows it. It
  // still ends the signal: the next tone starts Low and has a '*'.
  cases.push_back({"0x24/0x25: a loop of two blocks repeats them, numbered as in the image",
                   TsxBuilder().LoopStart(2).PureTone(100, 2).Pause(1).LoopEnd().PureTone(300, 1),
                   "2:12 pulses header* 100x2L\n"
                   "3:20 pulses gap 3500x1L\n"
                   "2:12 pulses header* 100x2L\n"
                   "3:20 pulses gap 3500x1L\n"
                   "5:12 pulses header* 300x1L\n"});
  // After one High pulse the next would be Low; the second 0x2B makes it High again. The two tones
  // therefore cannot become one run.
  cases.push_back({"0x2B: the level of the next pulse",
                   TsxBuilder().SignalLevel(1).PureTone(100, 1).SignalLevel(1).PureTone(100, 1),
                   "2:12 pulses header* 100x1H\n"
                   "4:12 pulses header 100x1H\n"});
  cases.push_back({"0x30, 0x31, 0x32, 0x33, 0x35, 0x5A, 0x21 inform and do not sound",
                   TsxBuilder()
                       .Text("side A")
                       .Message(5, "press play")
                       .ArchiveInfo(0, "Game")
                       .HardwareType(0, 0x1A, 0)
                       .CustomInfo("POKEs", {1, 2, 3})
                       .Glue()
                       .GroupStart("g")
                       .PureTone(100, 1),
                   "8:12 pulses header* 100x1L\n"});
  // A 0x4B block has a four-byte length and 12 bytes of fields before its data, so the first data
  // is at 10 + 1 + 4 + 12 = 27 and the second at 29 + 17 = 46. The second block's three pilot
  // pulses are odd in number, so its data begins High, and its pause of 0 lays out no gap.
  cases.push_back({"0x4B: the pilot, the data in its coding, the pause",
                   TsxBuilder()
                       .MsxBlock(1000, 30720, {0x41, 0x42})
                       .KansasCity(0, 700, 3, 1400, 700, 0x00, 0x9D, {7}),
                   "1:4B pulses header* 729x30720L\n"
                   "1:4B data data L 2@27/8 lsb 1458x2 729x4 lead 1 of 0 trail 2 of 1\n"
                   "1:4B pulses gap 3500x1L 3496500x1C\n"
                   "2:4B pulses header* 700x3L\n"
                   "2:4B data data H 1@46/8 msb 1400x16 700x16 lead 2 of 0 trail 3 of 1\n"});
  return cases;
}

TEST(TsxLayout, EachBlockKindLaysOutAsTheFormatSays) {
  for (const LayoutCase& c : BlockCases()) {
    SCOPED_TRACE(c.what);
    const Laid laid = LayOut(c.image);
    // These cases must be read to the end with no block skipped, so a layout that matches by luck
    // after giving up early still fails.
    EXPECT_EQ(laid.report.end, ImageEnd::Whole);
    EXPECT_EQ(laid.report.skipped, 0u);
    EXPECT_EQ(Describe(laid.tape), c.pieces);
  }
}

// --turbo plays an image's MSX blocks at 3600 baud: a 1 bit's pulse is a
// quarter of a bit, 3,500,000 / (4 * 3600) = 243.06, so 243 T-states; a 0
// bit's twice that, 486; the pilot's as a 1 bit's. Pulse counts, codings,
// pauses and every other block stay as the image has them. (Block 2
// follows signal, so no pause may begin at it: no '*'.)
TEST(TsxLayout, TimesTheMsxBlocksToAnotherBaudRate) {
  // The three tone pulses leave the level High for block 2 and take 5 bytes, which moves the data
  // offsets from 27 and 46 to 32 and 51.
  const TsxBuilder image = TsxBuilder()
                               .PureTone(100, 3)
                               .MsxBlock(1000, 30720, {0x41, 0x42})
                               .KansasCity(0, 700, 3, 1400, 700, 0x00, 0x9D, {7});
  // The baseline, with no baud rate given: the timings come out as the image holds them, 700 and
  // 1400 in the last block included.
  EXPECT_EQ(Describe(LayOut(image).tape),
            "1:12 pulses header* 100x3L\n"
            "2:4B pulses header 729x30720H\n"
            "2:4B data data H 2@32/8 lsb 1458x2 729x4 lead 1 of 0 trail 2 of 1\n"
            "2:4B pulses gap 3500x1H 3496500x1C\n"
            "3:4B pulses header* 700x3L\n"
            "3:4B data data H 1@51/8 msb 1400x16 700x16 lead 2 of 0 trail 3 of 1\n");
  // Block 3 gets the same 243 and 486 as block 2 although its own lengths differed: the new timing
  // comes from the baud rate, not from scaling the image's values. Its 16 pulses a bit stay.
  EXPECT_EQ(Describe(LayOut(image, 3600).tape),
            "1:12 pulses header* 100x3L\n"
            "2:4B pulses header 243x30720H\n"
            "2:4B data data H 2@32/8 lsb 486x2 243x4 lead 1 of 0 trail 2 of 1\n"
            "2:4B pulses gap 3500x1H 3496500x1C\n"
            "3:4B pulses header* 243x3L\n"
            "3:4B data data H 1@51/8 msb 486x16 243x16 lead 2 of 0 trail 3 of 1\n");
}

// 3,500,000 / (4 * baud), rounded, and twice it: the MSX's own 1200 baud is
// the 729 and 1458 of the images (tests/images/tsx_builder.h).
TEST(MsxPulsesAt, QuarterAndHalfABit) {
  const struct {
    // At 2400 baud the quarter bit is 364.58, rounded to 365, and the 0 bit's pulse is 730.
    // Rounding the half bit by itself, 729.17, would give 729, so the doubling has to come after
    // the rounding.
    uint32_t baud;
    uint16_t one, zero;
  } cases[] = {{1200, 729, 1458}, {2400, 365, 730}, {3600, 243, 486}};
  for (const auto& c : cases) {
    const MsxPulses pulses = MsxPulsesAt(c.baud);
    EXPECT_EQ(pulses.one, c.one) << c.baud;
    EXPECT_EQ(pulses.zero, c.zero) << c.baud;
  }
}

TEST(TsxLayout, MsxFileHeadersNameTheFiles) {
  // Sixteen bytes: ten equal ones that mark the header, then the six-character name padded with
  // spaces.
  const ImageBytes header1 = {0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3, 0xD3,
                              0xD3, 0xD3, 'G',  'A',  'M',  'E',  ' ',  ' '};
  ImageBytes header2 = header1;
  // Replaces the ten marker bytes and four letters; the two spaces at the end are kept from the
  // first header.
  std::fill(header2.begin(), header2.begin() + 10, 0xD0);
  header2[10] = 'C', header2[11] = 'O', header2[12] = 'D', header2[13] = 'E';
  TsxBuilder image;
  image
      .Pause(100)  // before any header: the image's own name
      .MsxBlock(1000, 100, header1)
      .MsxBlock(1000, 100, {1, 2, 3})
      .MsxBlock(1000, 100, header2)
      .MsxBlock(1000, 100, {4});
  const Laid laid = LayOut(image);
  // Fatal, because the lines below index both files.
  ASSERT_EQ(laid.tape.files.size(), 2u);
  EXPECT_EQ(std::string(laid.tape.files[0].name.begin(), laid.tape.files[0].name.end()), "GAME  ");
  EXPECT_EQ(std::string(laid.tape.files[1].name.begin(), laid.tape.files[1].name.end()), "CODE  ");
  // The header's data is heard as a header, the file's bytes as data.
  std::string roles;
  // Writes each data piece as its file's number and H or D, in tape order. Pilots and gaps are
  // passed over since they hold no bytes.
  for (const TapePiece& piece : laid.tape.pieces) {
    if (piece.kind == PieceKind::PulseData)
      roles += std::to_string(piece.file) + (piece.role == PieceRole::Header ? "H" : "D");
  }
  EXPECT_EQ(roles, "0H0D1H1D");
  // The pause before the first header belongs to file 0, the file that header names, and does not
  // open a file of its own.
  EXPECT_EQ(laid.tape.pieces.front().file, 0u);
}

TEST(TsxLayout, AnImageWithoutAHeaderKeepsItsOwnName) {
  const Laid laid = LayOut(TsxBuilder().PureTone(100, 1));
  ASSERT_EQ(laid.tape.files.size(), 1u);
  EXPECT_EQ(std::string(laid.tape.files[0].name.begin(), laid.tape.files[0].name.end()), "image ");
}

TEST(TsxLayout, TheSignatureAndVersionMakeAnImage) {
  // The ten header bytes are enough; an image without a single block still counts as one.
  EXPECT_TRUE(IsTsxImage(TsxBuilder().bytes()));
  EXPECT_TRUE(IsTsxImage(TsxBuilder(1, 10).PureTone(1, 1).bytes()));
  EXPECT_FALSE(IsTsxImage({'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1}));  // no minor version
  EXPECT_FALSE(IsTsxImage({'Z', 'X', 'T', 'a', 'p', 'e', '?', 0x1A, 1, 21}));
  EXPECT_FALSE(IsTsxImage({}));
}

// Bad images: what is reported, and what is laid out all the same.
struct BadCase {
  // The fields follow Report: end, block and blockId say where reading stopped, skipped and
  // firstSkipped what was passed over, and endlessLoop is the number of a loop start that has no
  // end, or 0.
  const char* what;
  TsxBuilder image;
  ImageEnd end;
  uint32_t block;  // where the layout stopped (0: it read the whole image)
  uint8_t blockId;
  uint32_t skipped;
  uint32_t firstSkipped;
  uint32_t endlessLoop;
  std::string pieces;
};

std::vector<BadCase> BadCases() {
  std::vector<BadCase> cases;
  // Many cases open with this good block, to show that what came before the bad one is kept.
  const std::string tone = "1:12 pulses header* 100x2L\n";
  // A block of a known kind that runs past the end is CutShort. An unknown one is NoLength, as the
  // 0x7F case below shows.
  cases.push_back({"a 0x4B length beyond the end",
                   TsxBuilder().PureTone(100, 2).Byte(0x4B).Dword(100).Word(0), ImageEnd::CutShort,
                   2, 0x4B, 0, 0, 0, tone});
  cases.push_back({"a 0x12 cut within its fields",
                   TsxBuilder().PureTone(100, 2).Byte(0x12).Word(100), ImageEnd::CutShort, 2, 0x12,
                   0, 0, 0, tone});
  // The two pulses that are present are not laid out either: a cut block is dropped whole.
  cases.push_back({"a 0x13 promising 255 pulses and holding 2",
                   TsxBuilder().PureTone(100, 2).Byte(0x13).Byte(255).Word(100).Word(100),
                   ImageEnd::CutShort, 2, 0x13, 0, 0, 0, tone});
  cases.push_back({"a 0x10 longer than the file",
                   TsxBuilder().PureTone(100, 2).Byte(0x10).Word(0).Word(5000).Byte(0),
                   ImageEnd::CutShort, 2, 0x10, 0, 0, 0, tone});
  cases.push_back({"an unknown block whose length goes beyond the end",
                   TsxBuilder().PureTone(100, 2).Byte(0x7F).Dword(1000).Byte(0), ImageEnd::NoLength,
                   2, 0x7F, 0, 0, 0, tone});
  // Blocks 2 to 6 are passed over, five in all, and the tone after them is still number 7. The
  // 0x4B of 4 bytes is too short for its 12 bytes of fields and the 0x2B is empty, but each has a
  // length that leads to the next block. The tone has no '*', so skipping does not break the
  // signal.
  cases.push_back({"an unknown block and others passed over by their lengths",
                   TsxBuilder()
                       .PureTone(100, 2)
                       .Extended(0x7F, {1, 2, 3})
                       .Extended(0x18, {0, 0})
                       .Byte(0x23)
                       .Word(2)
                       .Byte(0x4B)
                       .Dword(4)
                       .Dword(0)
                       .Extended(0x2B, {})
                       .PureTone(200, 1),
                   ImageEnd::Whole, 0, 0, 5, 2, 0, tone + "7:12 pulses header 200x1L\n"});
  // The end at block 1 and the inner start at block 3 are the two skipped. The outer loop stays in
  // force and plays the tone twice.
  cases.push_back({"a loop end without a start, a loop within a loop",
                   TsxBuilder().LoopEnd().LoopStart(2).LoopStart(2).PureTone(100, 1).LoopEnd(),
                   ImageEnd::Whole, 0, 0, 2, 1, 0, "4:12 pulses header* 100x2L\n"});
  cases.push_back({"a loop without an end plays once",
                   TsxBuilder().PureTone(100, 2).LoopStart(5).PureTone(300, 1), ImageEnd::Whole, 0,
                   0, 0, 0, 2, tone + "3:12 pulses header 300x1L\n"});
  // Every block here is well formed but comes to zero pulses, so the image is read whole and the
  // report says there is nothing to play.
  cases.push_back({"no pulses, no data, nothing to send",
                   TsxBuilder()
                       .PureTone(100, 0)
                       .PulseSequence({})
                       .PureData(100, 200, 8, 0, {})
                       .MsxBlock(0, 0, {})
                       .DirectRecording(79, 0, 0, {0xFF}),
                   ImageEnd::Whole, 0, 0, 0, 0, 0, ""});
  // Three empty pulses turn Low to High for the 100; it leaves Low, and two more empty ones cancel
  // out before the 300. That leaves High, which the five empty pilot pulses turn Low; the bits
  // have an even number of pulses and change nothing, so the 400 is Low.
  cases.push_back({"pulses of no length only flip the level",
                   TsxBuilder()
                       .PureTone(0, 3)
                       .PureTone(100, 1)
                       .PulseSequence({0, 0, 300})
                       .KansasCity(0, 0, 5, 0, 0, 0x24, 0x54, {1})
                       .PureTone(400, 1),
                   ImageEnd::Whole, 0, 0, 0, 0, 0,
                   "2:12 pulses header* 100x1H\n3:13 pulses header 300x1L\n"
                   "5:12 pulses header 400x1L\n"});
  cases.push_back({"the longest tone", TsxBuilder().PureTone(65535, 65535), ImageEnd::Whole, 0, 0,
                   0, 0, 0, "1:12 pulses header* 65535x65535L\n"});
  // 19 bytes that claim 65535 x 65535 pulses of one T-state: 20 minutes of
  // tone in one run.
  cases.push_back({"a loop of 65535 over the longest tone of one T-state pulses",
                   TsxBuilder().LoopStart(65535).PureTone(1, 65535).LoopEnd(), ImageEnd::Whole, 0,
                   0, 0, 0, 0, "2:12 pulses header* 1x4294836225L\n"});
  // Nine of them: eight are 34,358,689,800 T-states, and of the 3 hours'
  // 37,800,000,000 the ninth fits 52,511 passes.
  TsxBuilder nine;
  std::string eight;
  for (int i = 0; i < 9; ++i) nine.LoopStart(65535).PureTone(1, 65535).LoopEnd();
  for (int i = 0; i < 8; ++i) {
    // Each loop is three blocks, so the tone of loop i is block 3i + 2. Each lays out an odd
    // number of pulses, so the next one starts at the other level.
    eight += std::to_string(3 * i + 2) + ":12 pulses header" + (i == 0 ? "*" : "") +
             " 1x4294836225" + (i % 2 == 0 ? "L" : "H") + "\n";
  }
  // Whole passes are laid out and no part of one: 52,511 x 65535 = 3,441,308,385 pulses, which
  // leaves 1815 T-states of the limit unused.
  cases.push_back({"nine such loops, beyond three hours", nine, ImageEnd::OverLimit, 26, 0x12, 0, 0,
                   0, eight + "26:12 pulses header 1x3441308385L\n"});
  // Refused before the first block, hence block 0 and no pieces, although the tone itself is good.
  cases.push_back({"a major version not known", TsxBuilder(2, 0).PureTone(100, 2),
                   ImageEnd::BadVersion, 0, 0, 0, 0, 0, ""});
  return cases;
}

TEST(TsxLayout, BadImagesAreReportedAndWhatMakesSenseIsLaidOut) {
  for (const BadCase& c : BadCases()) {
    SCOPED_TRACE(c.what);
    const Laid laid = LayOut(c.image);
    EXPECT_EQ(laid.report.end, c.end);
    EXPECT_EQ(laid.report.block, c.block);
    EXPECT_EQ(laid.report.blockId, c.blockId);
    EXPECT_EQ(laid.report.skipped, c.skipped);
    EXPECT_EQ(laid.report.firstSkipped, c.firstSkipped);
    EXPECT_EQ(laid.report.endlessLoop, c.endlessLoop);
    // Only an image read whole with nothing laid out says so.
    EXPECT_EQ(laid.report.nothing, c.end == ImageEnd::Whole && c.pieces.empty());
    EXPECT_EQ(laid.report.hours, c.end == ImageEnd::OverLimit ? LongestImageHours : 0u);
    EXPECT_EQ(Describe(laid.tape), c.pieces);
    // Even an image with nothing laid out has one file entry.
    EXPECT_EQ(laid.tape.files.size(), 1u);
  }
}

uint64_t LaidTStates(const Tape& tape) {
  uint64_t total = 0;
  // Widened before multiplying, since a run's length in T-states can exceed 32 bits. Pieces of
  // data bits are not in pulses and so not in this sum.
  for (const PulseRun& run : tape.pulses) total += uint64_t{run.tstates} * run.count;
  return total;
}

TEST(TsxLayout, LoopsCannotExpandBeyondTheLimits) {
  {
    SCOPED_TRACE("three hours: 65535 passes of a 65.5 s pause");
    // A pause of 65,535 ms is 229,372,500 T-states, so 164 of them fit in the 37,800,000,000 of
    // three hours, far fewer than the passes asked for. The pause is block 3, where reading stops.
    const Laid laid = LayOut(TsxBuilder().PureTone(100, 2).LoopStart(65535).Pause(65535).LoopEnd());
    EXPECT_EQ(laid.report.end, ImageEnd::OverLimit);
    EXPECT_EQ(laid.report.block, 3u);
    EXPECT_LE(LaidTStates(laid.tape), LongestImageTStates);
    // A whole pass more would go beyond: the pauses laid are the most that fit.
    EXPECT_GT(LaidTStates(laid.tape) + 65535 * TStatesPerMillisecond, LongestImageTStates);
  }
  {
    SCOPED_TRACE("runs: 65535 passes of 255 pulses that do not join");
    std::vector<uint16_t> pulses;
    // Alternates 100 and 101, so that no two neighbours within a pass are equal and each pulse
    // needs a run of its own.
    for (int i = 0; i < 255; ++i) pulses.push_back(static_cast<uint16_t>(100 + i % 2));
    const Laid laid = LayOut(TsxBuilder().LoopStart(65535).PulseSequence(pulses).LoopEnd());
    EXPECT_EQ(laid.report.end, ImageEnd::OverLimit);
    EXPECT_LE(laid.tape.pulses.size(), LargestImageRuns);
    EXPECT_GT(laid.tape.pulses.size() + 255, LargestImageRuns);
  }
  {
    SCOPED_TRACE("pieces: 65535 passes of 20 tones and pauses");
    TsxBuilder image;
    image.LoopStart(65535);
    // The 1 ms pause after each tone keeps the tones from joining, so each pair costs two pieces;
    // hence the slack of 2 below.
    for (int i = 0; i < 20; ++i) image.PureTone(100, 1).Pause(1);
    const Laid laid = LayOut(image.LoopEnd());
    EXPECT_EQ(laid.report.end, ImageEnd::OverLimit);
    EXPECT_LE(laid.tape.pieces.size(), LargestImagePieces);
    EXPECT_GT(laid.tape.pieces.size() + 2, LargestImagePieces);
  }
  {
    SCOPED_TRACE("data: 65535 passes of 1000 bytes of 14 bits of 16 one-T-state pulses");
    // The bits' coding 0x00: 16 pulses a bit; the bytes' 0xFC: three 1 bits
    // before and after each, least significant first. 224,000 pulses a pass.
    const Laid laid = LayOut(TsxBuilder()
                                 .LoopStart(65535)
                                 .KansasCity(0, 1, 2, 1, 1, 0x00, 0xFC, ImageBytes(1000, 0x5A))
                                 .LoopEnd());
    EXPECT_EQ(laid.report.end, ImageEnd::OverLimit);
    EXPECT_EQ(laid.report.block, 2u);
    uint64_t pulses = 0;
    // Three bits before the byte, its own eight and three after are 14, each of 16 pulses: 1000
    // bytes make 224,000. One more pass must go beyond the limit.
    for (const PulseBits& bits : laid.tape.pulseData) pulses += bits.byteCount * 14 * 16;
    EXPECT_LE(pulses, LargestImageDataPulses);
    EXPECT_GT(pulses + 224000, LargestImageDataPulses);
  }
  {
    SCOPED_TRACE("reading: 65535 passes of 20 texts that lay out nothing");
    TsxBuilder image;
    image.PureTone(100, 2).LoopStart(65535);
    // Texts add no time, runs, pieces or data pulses, so none of the limits above can end this
    // loop. What ends it is the amount read: 65535 x 20 x 255 is over 334 million bytes of text.
    for (int i = 0; i < 20; ++i) image.Text(std::string(255, 't'));
    const Laid laid = LayOut(image.LoopEnd());
    EXPECT_EQ(laid.report.end, ImageEnd::OverLimit);
    EXPECT_EQ(Describe(laid.tape), "1:12 pulses header* 100x2L\n");
  }
  {
    // A block read costs more than its bytes: 4000 blocks of none, 262
    // million reads in all, took seconds though under the bytes' limit.
    SCOPED_TRACE("reading: 65535 passes of 4000 blocks of no length");
    TsxBuilder image;
    image.PureTone(100, 2).LoopStart(65535);
    // A group end is an ID byte with no body, and after a tone with no silence it lays out no
    // stop, so the tone is all that remains.
    for (int i = 0; i < 4000; ++i) image.GroupEnd();
    const Laid laid = LayOut(image.LoopEnd());
    EXPECT_EQ(laid.report.end, ImageEnd::OverLimit);
    EXPECT_EQ(Describe(laid.tape), "1:12 pulses header* 100x2L\n");
  }
}

}  // namespace
