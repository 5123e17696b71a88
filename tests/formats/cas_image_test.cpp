// CAS images laid out and played as a run plays them, read back by the
// tests' decoder and compared with what the image holds: each block's tone
// and gap, the pause between files and the bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "synth/bit_writer.h"
#include "formats/cas_image.h"
#include "formats/raw_layout.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "tests/support/expected_tape.h"
#include "tests/fakes/fake_buffer_device.h"
#include "tests/images/cas_bytes.h"
#include "tests/support/kept_units.h"
#include "tests/support/tape_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Name = std::array<uint8_t, 6>;

// The first rate the fake device accepts.
constexpr uint32_t DeviceRate = 48000;

constexpr uint8_t Tokenized = 0xD3, Binary = 0xD0, Ascii = 0xEA;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Name NameOf(const std::string& name) {
  Name field;
  std::copy_n(name.begin(), field.size(), field.begin());
  return field;
}

// Every byte value in turn; the first is 0x00, so no disk header is seen.
Bytes Sequence(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

// Text without a 0x1A or a 0x00: the letters in turn.
Bytes Letters(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>('A' + i % 26);
  return bytes;
}

// A tokenized program's block as CSAVE writes it: the program, seven zeros.
Bytes ProgramBlock(const Bytes& program) { return Join({program, Bytes(7, 0x00)}); }

// A binary's block: start, end (the last address) and execution address,
// low byte first, then the bytes.
Bytes BinaryBlock(uint16_t start, const Bytes& body, uint16_t execute) {
  const auto end = static_cast<uint16_t>(start + body.size() - 1);
  auto low = [](uint16_t word) { return static_cast<uint8_t>(word & 0xFF); };
  auto high = [](uint16_t word) { return static_cast<uint8_t>(word >> 8); };
  return Join({{low(start), high(start), low(end), high(end), low(execute), high(execute)}, body});
}

// How a block must sound before its bytes: a file header after the pause
// (none for the tape's first block) and a long tone; a data block after a
// gap and a short tone; a block no header announced after a gap (none
// first) and a long tone.
enum class Heard { Header, Data, Stray };
struct HeardBlock {
  Heard kind;
  Bytes bytes;  // what goes on tape
};

// What the blocks must give at the settings' baud rate and pause, from the
// tape format alone.
std::string Expected(const std::vector<HeardBlock>& blocks, const SignalSettings& settings) {
  ExpectedBlocks expected{settings.baud, DeviceRate, {}};
  for (size_t i = 0; i < blocks.size(); ++i) {
    const bool opening = i == 0;
    switch (blocks[i].kind) {
      case Heard::Header:
        if (!opening) expected.Pause(settings.pauseMs);
        expected.LongTone();
        break;
      case Heard::Data:
        expected.BlockStart(false);
        break;
      case Heard::Stray:
        if (opening) {
          expected.LongTone();
        } else {
          expected.BlockStart(true);
        }
        break;
    }
    expected.tape.Bytes(blocks[i].bytes);
  }
  return DescribeTape(expected.tape.events);
}

class CasImage : public FakeAudioTest {
 protected:
  // Every sample of the tape as a fresh run plays it into the device.
  Bytes Play(const Tape& tape) {
    ResetAudioState();
    SignalSettings settings = settings_;
    settings.rate = DeviceRate;
    KeptUnits.clear();
    PlayerControl control;
    EXPECT_TRUE(TapeRenderer(settings, control).Play(tape, KeptUnitSink));
    return KeptSamples();
  }

  std::string Recording(const Tape& tape) {
    return DescribeTape(DecodeTape(Play(tape), DeviceRate, settings_.baud));
  }

  std::string PlayImage(const Bytes& image) {
    const Tape tape = LayOutCasImage(image, settings_.pauseMs).tape;
    return Recording(tape);
  }

  std::string Expected(const std::vector<HeardBlock>& blocks) const {
    return ::Expected(blocks, settings_);
  }

  SignalSettings settings_;  // the rate is the opened device's
};

TEST(CasImageRecognition, AnInputIsAnImageWhenItBeginsWithABlockMark) {
  Bytes changed = BlockMark;
  changed[7] ^= 0x01;
  struct Case {
    const char* label;
    Bytes input;
    bool image;
  };
  const Case cases[] = {
      {"the mark alone", BlockMark, true},
      {"a mark and a header", Join({BlockMark, Header(Binary, "game  ")}), true},
      {"the mark less its last byte", Bytes(BlockMark.begin(), BlockMark.end() - 1), false},
      {"a mark one byte in", Join({{0x00}, BlockMark}), false},
      {"a mark with its last bit changed", changed, false},
      {"nothing", {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsCasImage(c.input), c.image) << c.label;
}

TEST_F(CasImage, OneFileImagePlaysSampleForSampleLikeTheRawFile) {
  // Each image holds what the raw mode sends for the file: the header
  // block, then the data block(s), no padding.
  struct Case {
    const char* label;
    TapeMode mode;
    int32_t baud;
    Bytes file;
    uint8_t type;
    std::vector<Bytes> data;
  };
  const Bytes binary = Sequence(300);
  const Bytes shortText = Letters(100), longText = Letters(600);
  const Case cases[] = {
      {"tokenized", CSave, 1200, EndProgram, Tokenized, {ProgramBlock(EndProgram)}},
      {"binary, raw at 0000", BSave, 1200, binary, Binary, {BinaryBlock(0x0000, binary, 0x0000)}},
      {"binary at 2400 baud", BSave, 2400, binary, Binary, {BinaryBlock(0x0000, binary, 0x0000)}},
      {"text in one block", Save, 1200, shortText, Ascii, TextBlocks(shortText)},
      {"text in three blocks at 2400 baud", Save, 2400, longText, Ascii, TextBlocks(longText)},
  };
  const std::string name = "game.b";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    settings_.baud = c.baud;
    std::vector<Bytes> blocks = {Header(c.type, name)};
    blocks.insert(blocks.end(), c.data.begin(), c.data.end());
    const Layout raw = LayOutRawFile(c.mode, c.file, NameOf(name));
    ASSERT_TRUE(raw.messages.empty());
    const Tape image = LayOutCasImage(CasImageOf(blocks, false), settings_.pauseMs).tape;
    const Bytes rawSamples = Play(raw.tape);
    const Bytes imageSamples = Play(image);
    ASSERT_EQ(imageSamples.size(), rawSamples.size());
    const auto differs =
        std::mismatch(imageSamples.begin(), imageSamples.end(), rawSamples.begin());
    EXPECT_TRUE(differs.first == imageSamples.end())
        << "differs from sample " << differs.first - imageSamples.begin();
    EXPECT_EQ(DescribeTape(DecodeTape(imageSamples, DeviceRate, settings_.baud)),
              DescribeTape(ExpectedRecording(c.mode, c.file, name, settings_.baud, DeviceRate)));
    ASSERT_EQ(image.files.size(), 1u);
    EXPECT_EQ(image.files[0].name, NameOf(name));
  }
}

TEST_F(CasImage, SeveralFilesPlayWithTheirTonesPausesAndBytesAlignedOrCompact) {
  const Bytes loader = Text("10 BLOAD\"CAS:\",R\r\n");
  const Bytes game = Sequence(41), first = Sequence(13), second = Letters(300);
  const std::vector<Bytes> loaderText = TextBlocks(loader);
  const std::vector<Bytes> longText = TextBlocks(Letters(400));
  struct Case {
    const char* label;
    uint32_t pauseMs;
    std::vector<HeardBlock> blocks;  // each as the image holds it, without padding
    size_t padding;                  // zeros the aligned image adds
  };
  const Case cases[] = {
      {"an ASCII loader, then a binary",
       DefaultFilePauseMs,
       {{Heard::Header, Header(Ascii, "loader")},
        {Heard::Data, loaderText[0]},
        {Heard::Header, Header(Binary, "game  ")},
        {Heard::Data, BinaryBlock(0xC000, game, 0xC010)}},
       0},  // 16- and 256-byte blocks keep every mark aligned
      {"a tokenized program, then two binaries",
       DefaultFilePauseMs,
       {{Heard::Header, Header(Tokenized, "boot  ")},
        {Heard::Data, ProgramBlock(EndProgram)},
        {Heard::Header, Header(Binary, "first ")},
        {Heard::Data, BinaryBlock(0x9000, first, 0x9000)},
        {Heard::Header, Header(Binary, "second")},
        {Heard::Data, BinaryBlock(0xA000, second, 0xA000)}},
       1 + 5},  // after the program's 15 bytes and the first binary's 19
      {"a text of two blocks, then a binary, after a longer pause",
       3500,
       {{Heard::Header, Header(Ascii, "notes ")},
        {Heard::Data, longText[0]},
        {Heard::Data, longText[1]},
        {Heard::Header, Header(Binary, "game  ")},
        {Heard::Data, BinaryBlock(0xC000, game, 0xC000)}},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    settings_.pauseMs = c.pauseMs;
    std::vector<Bytes> blocks;
    for (const HeardBlock& block : c.blocks) blocks.push_back(block.bytes);
    const Bytes aligned = CasImageOf(blocks, true), compact = CasImageOf(blocks, false);
    ASSERT_EQ(aligned.size() - compact.size(), c.padding);
    EXPECT_EQ(PlayImage(aligned), Expected(c.blocks)) << "aligned";
    EXPECT_EQ(PlayImage(compact), Expected(c.blocks)) << "compact";
  }
}

TEST_F(CasImage, EachFileIsNamedByItsHeaderAndEachPauseIsABlockStartOfTheFileItLeadsTo) {
  // A stray block first: a file with the blank name holds it.
  const Bytes image =
      CasImageOf({Sequence(5), Header(Binary, "first "), BinaryBlock(0xC000, Sequence(3), 0xC000),
                  Header(Tokenized, "second"), ProgramBlock(EndProgram)},
                 true);
  const Tape tape = LayOutCasImage(image, settings_.pauseMs).tape;
  ASSERT_EQ(tape.files.size(), 3u);
  EXPECT_EQ(tape.files[0].name, BlankName);
  EXPECT_EQ(tape.files[1].name, NameOf("first "));
  EXPECT_EQ(tape.files[2].name, NameOf("second"));
  std::vector<uint32_t> holdFiles;
  for (const TapePiece& piece : tape.pieces) {
    if (piece.kind != PieceKind::Hold) continue;
    EXPECT_TRUE(piece.blockStart);
    EXPECT_EQ(piece.role, PieceRole::Gap);
    EXPECT_EQ(piece.count, DefaultFilePauseMs);
    holdFiles.push_back(piece.file);
  }
  EXPECT_EQ(holdFiles, (std::vector<uint32_t>{1, 2}));
  // The tape's bytes are the image itself; no piece reaches past it.
  EXPECT_EQ(tape.bytes, image);
  for (const TapePiece& piece : tape.pieces) {
    if (piece.kind == PieceKind::Bytes) {
      EXPECT_LE(piece.first + piece.count, image.size());
    }
  }
}

TEST_F(CasImage, PaddingIsLeftOutOnlyWhereTheMsxReadsNoFurther) {
  // One file's data block, written out with the zeros after it, then a
  // second file. The data block begins at offset 32, so it is followed by an
  // aligned mark when its length is a multiple of 8.
  struct Case {
    const char* label;
    uint8_t type;
    Bytes block;
    size_t sent;  // the bytes of it that must go on tape
  };
  const Bytes three = {0x3E, 0x41, 0xC9};
  const Case cases[] = {
      {"zeros past a binary's end", Binary, Join({BinaryBlock(0xC000, three, 0xC000), Bytes(7, 0)}),
       9},
      {"zeros within a binary's end", Binary,
       Join({{0x00, 0xC0, 0x09, 0xC0, 0x00, 0xC0}, three, Bytes(7, 0)}), 16},
      // What BLOAD makes of it is not known: every byte may be read.
      {"an end just below the start", Binary,
       Join({{0x01, 0xC0, 0x00, 0xC0, 0x00, 0xC0}, Bytes(2, 0)}), 8},
      {"eight zeros past the end: more than padding", Binary,
       Join({BinaryBlock(0xC000, {0xC9, 0xC9}, 0xC000), Bytes(8, 0)}), 16},
      {"a byte among the zeros", Binary,
       Join({BinaryBlock(0xC000, three, 0xC000), {0, 0, 0, 1, 0, 0, 0}}), 16},
      {"zeros before an unaligned mark", Binary,
       Join({BinaryBlock(0xC000, three, 0xC000), Bytes(6, 0)}), 15},
      {"a zero after CLOAD's ten", Tokenized, Join({ProgramBlock(EndProgram), {0}}), 15},
      {"zeros CLOAD still reads: only seven", Tokenized,
       Join({{1, 2, 3, 4, 5, 6, 7, 8, 9}, Bytes(7, 0)}), 16},
      // LOAD "CAS:" reads each block whole, whatever follows the 0x1A.
      {"zeros within a text block after its 0x1A", Ascii, Join({Letters(249), {0x1A}, Bytes(6, 0)}),
       256},
  };
  const Bytes next = Header(Binary, "next  "), nextData = BinaryBlock(0xD000, Sequence(4), 0xD000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const Bytes image = CasImageOf({Header(c.type, "padded"), c.block, next, nextData}, false);
    const Bytes sent(c.block.begin(), c.block.begin() + static_cast<long>(c.sent));
    EXPECT_EQ(PlayImage(image), Expected({{Heard::Header, Header(c.type, "padded")},
                                          {Heard::Data, sent},
                                          {Heard::Header, next},
                                          {Heard::Data, nextData}}));
  }
}

TEST_F(CasImage, EveryBlockOfABadImageIsPlayed) {
  settings_.baud = 2400;
  const Bytes head = Header(Binary, "game  "), data = BinaryBlock(0xC000, Sequence(4), 0xC000);
  const Bytes text = Header(Ascii, "notes "), program = ProgramBlock(EndProgram);
  const Bytes cutMark(BlockMark.begin(), BlockMark.begin() + 5);
  struct Case {
    const char* label;
    Bytes image;
    std::vector<HeardBlock> blocks;
  };
  const Case cases[] = {
      {"ends inside a mark: its bytes are the last block's",
       Join({CasImageOf({head, data}, false), cutMark}),
       {{Heard::Header, head}, {Heard::Data, Join({data, cutMark})}}},
      {"a header with no data block",
       CasImageOf({Header(Tokenized, "alone ")}, true),
       {{Heard::Header, Header(Tokenized, "alone ")}}},
      {"a header with no data block before the next file",
       CasImageOf({Header(Binary, "lost  "), head, data}, true),
       {{Heard::Header, Header(Binary, "lost  ")}, {Heard::Header, head}, {Heard::Data, data}}},
      {"a data block with no header", CasImageOf({data}, true), {{Heard::Stray, data}}},
      {"a block after a binary's one data block",
       CasImageOf({head, data, program}, true),
       {{Heard::Header, head}, {Heard::Data, data}, {Heard::Stray, program}}},
      {"an empty data block",
       CasImageOf({Header(Tokenized, "empty "), {}, program}, true),
       {{Heard::Header, Header(Tokenized, "empty ")}, {Heard::Data, {}}, {Heard::Stray, program}}},
      {"an empty text block does not end the text",
       CasImageOf({text, {}, TextBlocks({})[0]}, true),
       {{Heard::Header, text}, {Heard::Data, {}}, {Heard::Data, TextBlocks({})[0]}}},
      {"a text with no 0x1A, then a file",
       CasImageOf({text, Letters(256), head, data}, true),
       {{Heard::Header, text},
        {Heard::Data, Letters(256)},
        {Heard::Header, head},
        {Heard::Data, data}}},
      {"an image of a mark only", BlockMark, {{Heard::Stray, {}}}},
      {"marks only",
       Join({BlockMark, BlockMark, BlockMark}),
       {{Heard::Stray, {}}, {Heard::Stray, {}}, {Heard::Stray, {}}}},
      {"a header cut short",
       Join({BlockMark, Bytes(10, Tokenized), Text("ab")}),
       {{Heard::Stray, Join({Bytes(10, Tokenized), Text("ab")})}}},
      {"a stray block, then a file",
       CasImageOf({Text("junk"), head, data}, true),
       {{Heard::Stray, Join({Text("junk"), Bytes(4, 0)})},
        {Heard::Header, head},
        {Heard::Data, data}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(PlayImage(c.image), Expected(c.blocks));
  }
}

TEST_F(CasImage, AHugeImageIsLaidOutWithoutCopyingItsBytes) {
  // 48 MiB in one data block: the pieces point into the image.
  {
    Bytes image = CasImageOf(
        {Header(Binary, "huge  "), BinaryBlock(0x0000, Sequence(48u << 20), 0x0000)}, false);
    const uint8_t* held = image.data();
    const Tape tape = LayOutCasImage(std::move(image), DefaultFilePauseMs).tape;
    EXPECT_EQ(tape.bytes.data(), held);
    ASSERT_EQ(tape.pieces.size(), 5u);  // tone, header, gap, tone, data
    EXPECT_EQ(tape.pieces[4].count, (48u << 20) + 6);
  }
  // Blocks of one byte, as many as a tape of days would hold: three pieces
  // each (the first has no gap), in the room made for them.
  constexpr size_t Blocks = 200'000;
  Bytes image;
  for (size_t i = 0; i < Blocks; ++i) {
    image.insert(image.end(), BlockMark.begin(), BlockMark.end());
    image.push_back(0x55);
  }
  const Tape tape = LayOutCasImage(std::move(image), DefaultFilePauseMs).tape;
  EXPECT_EQ(tape.pieces.size(), 3 * Blocks - 1);
  EXPECT_LE(tape.pieces.capacity(), 3 * Blocks);
  ASSERT_EQ(tape.files.size(), 1u);
  EXPECT_EQ(tape.bytes.size(), 9 * Blocks);
}

// An image of more one-byte blocks than any tape holds is laid out up to
// the limit, with the message: what it holds stays bounded by the limit,
// not by the image's size (a 64 MiB image of such blocks has four million).
TEST_F(CasImage, AnImageOfTinyBlocksHoldsNoMoreThanTheLimitAllows) {
  // Text blocks of 256 bytes, the most a 64 MiB image of a real tape holds.
  EXPECT_LE((64u << 20) / (BlockMark.size() + 256), LargestCasBlocks);
  constexpr size_t AlignedBlock = 16;  // the mark, the byte, seven zeros
  const struct {
    const char* label;
    size_t blocks;
    std::vector<LayoutMessage> messages;
  } cases[] = {
      {"as many as the limit", LargestCasBlocks, {}},
      {"three more",
       LargestCasBlocks + 3,
       {{.note = LayoutNote::TooManyBlocks,
         .block = LargestCasBlocks + 1,
         .count = LargestCasBlocks}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Bytes image;
    image.reserve(c.blocks * AlignedBlock);
    for (size_t i = 0; i < c.blocks; ++i) {
      image.insert(image.end(), BlockMark.begin(), BlockMark.end());
      image.push_back(0x55);
      image.resize(image.size() + AlignedBlock - BlockMark.size() - 1);
    }
    const Layout layout = LayOutCasImage(std::move(image), DefaultFilePauseMs);
    EXPECT_EQ(layout.messages, c.messages);
    const Tape& tape = layout.tape;
    // Three pieces a block, the first without its gap, in the room made for them.
    EXPECT_EQ(tape.pieces.size(), 3u * LargestCasBlocks - 1);
    EXPECT_LE(tape.pieces.capacity(), 3u * LargestCasBlocks);
    EXPECT_EQ(tape.files.size(), 1u);
    const TapePiece& last = tape.pieces.back();
    EXPECT_EQ(last.kind, PieceKind::Bytes);
    EXPECT_EQ(last.first, (LargestCasBlocks - 1) * AlignedBlock + BlockMark.size());
  }
}

// --turbo plays an image of one binary alone as that binary: its name, its
// addresses and the bytes they span, padding after them left behind.
TEST(SoleBinaryOf, TakesABinaryThatIsTheImagesOnlyFile) {
  const ImageBytes header = Header(0xD0, "GAME  ");
  // 9000h to 9002h, started at 9001h; two bytes of padding after them.
  const ImageBytes data = {0x00, 0x90, 0x02, 0x90, 0x01, 0x90, 0xC9, 0x3E, 0x01, 0x00, 0x00};
  for (const bool aligned : {false, true}) {
    const std::optional<CasBinary> binary = SoleBinaryOf(CasImageOf({header, data}, aligned));
    ASSERT_TRUE(binary) << aligned;
    EXPECT_EQ(binary->name, (std::array<uint8_t, 6>{'G', 'A', 'M', 'E', ' ', ' '}));
    EXPECT_EQ(binary->addresses, (BinaryAddresses{0x9000, 0x9002, 0x9001}));
    EXPECT_EQ(binary->bytes, (ImageBytes{0xC9, 0x3E, 0x01}));
  }
}

TEST(SoleBinaryOf, RefusesEveryOtherImage) {
  const ImageBytes header = Header(0xD0, "GAME  ");
  const ImageBytes data = {0x00, 0x90, 0x02, 0x90, 0x01, 0x90, 0xC9, 0x3E, 0x01};
  const struct {
    const char* what;
    ImageBytes image;
  } cases[] = {
      {"a second file", CasImageOf({header, data, header, data}, false)},
      {"a program", CasImageOf({Header(0xD3, "PROG  "), EndProgram}, false)},
      {"a header alone", CasImageOf({header}, false)},
      {"data short of its addresses",
       CasImageOf({header, {0x00, 0x90, 0x03, 0x90, 0, 0, 1}}, false)},
      {"an end before the start", CasImageOf({header, {0x00, 0x90, 0x00, 0x80, 0, 0, 1}}, false)},
      {"addresses cut short", CasImageOf({header, {0x00, 0x90, 0x00}}, false)},
      {"no header", CasImageOf({data}, false)},
      {"no image", data},
  };
  for (const auto& c : cases) EXPECT_FALSE(SoleBinaryOf(c.image)) << c.what;
}

}  // namespace
