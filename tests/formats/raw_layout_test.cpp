// The recording of a file in each mode, read back from what reached the
// device: every queued buffer is decoded on its own (it must hold exactly one
// unit) and the whole stream is decoded again (the units must join).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <numeric>

#include "formats/raw_layout.h"
#include "output/port_open.h"
#include "output/ring_port.h"
#include "play/input_file.h"
#include "play/name_field.h"
#include "synth/bit_writer.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "synth/tone_units.h"
#include "tests/fakes/fake_buffer_device.h"
#include "tests/images/cas_bytes.h"
#include "tests/support/kept_units.h"
#include "tests/support/tape_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Unit counts at 1200 baud: long tone, silence, short tone.
constexpr uint64_t LongUnits = 801, SilenceUnits = 101, ShortUnits = 201;
constexpr uint64_t SilenceSamples = 400;  // 48000 / 1200 x 10

Bytes Sequence(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The same for a text: every LF stands after a CR (the sequence's LFs are
// made CRs), so it goes on tape as it is.
Bytes MsxText(size_t size) {
  Bytes bytes = Sequence(size);
  std::replace(bytes.begin(), bytes.end(), uint8_t{'\n'}, uint8_t{'\r'});
  return bytes;
}

class CassetteLayout : public FakeAudioTest {
 protected:
  void SetUp() override {
    FakeAudioTest::SetUp();
    dir_ = ::testing::TempDir() + "layout-" + std::to_string(getpid());
    mkdir(dir_.c_str(), 0700);
  }

  std::string WriteFile(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
  }

  // Plays the file as a run does, up to the last unit queued.
  void Record(TapeMode mode, const std::string& path) {
    // The rate as a run opens it.
    RingPort port(Fake);
    std::string refusal;
    settings_.rate = OpenAtFirstRate(port, MinimumSampleRate(settings_.baud), refusal);
    ASSERT_NE(settings_.rate, 0u) << refusal;
    std::vector<uint8_t> input;
    int error = 0;
    ASSERT_EQ(ReadWholeInput(path, input, error), InputRead::Read) << error;
    Layout layout = LayOutRawFile(mode, std::move(input), NameField(path));
    ASSERT_TRUE(layout.messages.empty());
    tape_ = std::move(layout.tape);
    KeptUnits.clear();
    PlayerControl control;
    ASSERT_TRUE(TapeRenderer(settings_, control).Play(tape_, KeptUnitSink));
  }

  // One event per unit: each holds one tone, byte or silence unit.
  std::vector<TapeEvent> Units() const {
    std::vector<TapeEvent> units;
    for (const Bytes& buffer : KeptUnits) {
      const std::vector<TapeEvent> events = DecodeTape(buffer, settings_.rate, settings_.baud);
      EXPECT_EQ(events.size(), 1u) << "a buffer holds " << DescribeTape(events);
      if (events.size() != 1) return units;
      const TapeEvent& e = events[0];
      const bool whole = (e.kind == TapeEvent::Ones && e.count == 10) ||
                         e.kind == TapeEvent::Byte || e.kind == TapeEvent::Silence;
      EXPECT_TRUE(whole) << "not a unit: " << DescribeTape(events);
      units.push_back(e);
    }
    return units;
  }

  // The units with runs of tone and of silence joined, as the MSX hears them.
  std::string Recording() const {
    std::vector<TapeEvent> joined;
    for (const TapeEvent& e : Units()) {
      if (!joined.empty() && e.kind != TapeEvent::Byte && joined.back().kind == e.kind) {
        joined.back().count += e.count;
      } else {
        joined.push_back(e);
      }
    }
    return DescribeTape(joined);
  }

  std::string WholeStream() const {
    Bytes stream;
    for (const Bytes& buffer : KeptUnits) stream.insert(stream.end(), buffer.begin(), buffer.end());
    return DescribeTape(DecodeTape(stream, settings_.rate, settings_.baud));
  }

  static ExpectedTape Header(uint8_t typeId, const std::string& name) {
    ExpectedTape tape;
    tape.Tone(LongUnits);
    tape.Repeat(typeId, 10);
    tape.Bytes(Text(name));
    return tape;
  }
  static void Block(ExpectedTape& tape) {
    tape.Silence(SilenceUnits, SilenceSamples);
    tape.Tone(ShortUnits);
  }

  std::string dir_;
  Tape tape_;
  SignalSettings settings_;  // the rate is the opened device's
};

TEST_F(CassetteLayout, EmptyFileInEachMode) {
  struct Case {
    TapeMode mode;
    uint8_t typeId;
    Bytes ending;  // what the one block carries
  };
  const Case cases[] = {
      {Save, 0xEA, Bytes(256, 0x1A)},  // all fill
      {BSave, 0xD0, Bytes(6, 0x00)},   // an address block of zeros, no data
      {CSave, 0xD3, Bytes(7, 0x00)},   // the trailer alone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ResetAudioState();
    Record(c.mode, WriteFile("empty1", {}));
    ExpectedTape tape = Header(c.typeId, "empty1");
    Block(tape);
    tape.Bytes(c.ending);
    EXPECT_EQ(Recording(), DescribeTape(tape.events));
    EXPECT_EQ(WholeStream(), DescribeTape(tape.events));
  }
}

TEST_F(CassetteLayout, SaveCutsIntoBlocksOf256AndFillsTheLast) {
  for (size_t size : {100u, 256u, 257u, 512u}) {
    SCOPED_TRACE(size);
    ResetAudioState();
    const Bytes data = MsxText(size);
    Record(Save, WriteFile("text.txt", data));
    ExpectedTape tape = Header(0xEA, "text.t");
    size_t at = 0;
    for (;;) {  // every block holds 256 bytes; the last always has fill
      Block(tape);
      const size_t take = std::min<size_t>(256, size - at);
      tape.Bytes(
          Bytes(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + take)));
      at += take;
      if (take < 256) {
        tape.Repeat(0x1A, 256 - take);
        break;
      }
    }
    EXPECT_EQ(Recording(), DescribeTape(tape.events));
  }
}

TEST_F(CassetteLayout, SaveSendsEndOfTextBytesAsData) {
  Bytes data = MsxText(300);
  data[0] = data[10] = data[255] = data[299] = 0x1A;
  Record(Save, WriteFile("eof.txt", data));
  ExpectedTape tape = Header(0xEA, "eof.tx");
  Block(tape);
  tape.Bytes(Bytes(data.begin(), data.begin() + 256));
  Block(tape);
  tape.Bytes(Bytes(data.begin() + 256, data.end()));
  tape.Repeat(0x1A, 256 - 44);
  EXPECT_EQ(Recording(), DescribeTape(tape.events));
}

// The data blocks of a laid-out tape, each as the bytes it sends: a block
// begins with its gap.
std::vector<Bytes> DataBlocks(const Tape& tape) {
  std::vector<Bytes> blocks;
  for (const TapePiece& piece : tape.pieces) {
    if (piece.kind == PieceKind::Silence && piece.blockStart) blocks.emplace_back();
    if (piece.kind == PieceKind::Bytes && piece.role == PieceRole::Data && !blocks.empty()) {
      const auto first = tape.bytes.begin() + static_cast<long>(piece.first);
      blocks.back().insert(blocks.back().end(), first, first + static_cast<long>(piece.count));
    }
  }
  return blocks;
}

TEST(SaveLineEnds, EveryLfWithoutACrBeforeItGoesAsCrLf) {
  const std::string a254(254, 'A'), a255(255, 'A');
  struct Case {
    const char* what;
    std::string file, sent;
  };
  const Case cases[] = {
      {"bare LF, as the MSX loads it: one line", "10 PRINT\"HELLO\"\n20 GOTO 10\n",
       "10 PRINT\"HELLO\"\r\n20 GOTO 10\r\n"},
      {"CR LF stays", "10 A\r\n20 B\r\n", "10 A\r\n20 B\r\n"},
      {"a lone CR stays", "10 A\r20 B\r", "10 A\r20 B\r"},
      {"LF first", "\n10 A", "\r\n10 A"},
      {"LF at the very end, after a CR LF line", "10 A\r\n20 B\n", "10 A\r\n20 B\r\n"},
      {"LF CR: the LF has no CR before it; the CR stays", "10 A\n\r20 B", "10 A\r\n\r20 B"},
      {"LF LF: an empty line each", "10 A\n\n", "10 A\r\n\r\n"},
      {"CR CR LF: the LF has its CR", "10 A\r\r\n", "10 A\r\r\n"},
      {"empty file: one block of fill", "", ""},
      {"after the 0x1A end nothing changes", "10 A\n\x1A\n\x1A\n", "10 A\r\n\x1A\n\x1A\n"},
      {"a text of one block grows into two: a whole block, then fill alone", a254 + "\n",
       a254 + "\r\n"},
      {"the CR ends the first block, its LF begins the second", a255 + "\nB", a255 + "\r\nB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Layout layout = LayOutRawFile(Save, Text(c.file), NameField("text"));
    ASSERT_TRUE(layout.messages.empty());
    EXPECT_EQ(DataBlocks(layout.tape), TextBlocks(Text(c.sent)));
  }
}

TEST_F(CassetteLayout, BSaveEndAddressIsTheLastAddress) {
  struct Case {
    size_t size;
    uint8_t endLow, endHigh;
  };
  const Case cases[] = {
      {1, 0x00, 0x00},      // one byte at 0000
      {65536, 0xFF, 0xFF},  // fills the whole address space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    ResetAudioState();
    const Bytes data = Sequence(c.size);
    Record(BSave, WriteFile("data.bin", data));
    ExpectedTape tape = Header(0xD0, "data.b");
    Block(tape);
    tape.Bytes({0x00, 0x00, c.endLow, c.endHigh, 0x00, 0x00});
    tape.Bytes(data);  // all in one block
    EXPECT_EQ(Recording(), DescribeTape(tape.events));
  }
}

TEST_F(CassetteLayout, CSaveSendsTheImageAndSevenZeros) {
  const Bytes data = Sequence(1000);  // never cut into blocks
  Record(CSave, WriteFile("prog.bas", data));
  ExpectedTape tape = Header(0xD3, "prog.b");
  Block(tape);
  tape.Bytes(data);
  tape.Repeat(0x00, 7);
  EXPECT_EQ(Recording(), DescribeTape(tape.events));
  EXPECT_EQ(WholeStream(), DescribeTape(tape.events));
}

TEST_F(CassetteLayout, NameFieldIsTheFirstSixBytesOfTheBaseName) {
  struct Case {
    std::string name;
    std::string field;
  };
  const Case cases[] = {
      {"hello.bas", "hello."},  // cut at six
      {"ab", "ab    "},         // padded with spaces, as the MSX pads
      {"GAME.BIN", "GAME.B"},   // case kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetAudioState();
    Record(CSave, WriteFile(c.name, {}));
    const std::vector<TapeEvent> units = Units();
    ASSERT_GT(units.size(), LongUnits + 16);
    std::string field;
    for (size_t i = LongUnits + 10; i < LongUnits + 16; ++i)
      field += static_cast<char>(units[i].value);
    EXPECT_EQ(field, c.field);
  }
}

TEST(UnitCount, FollowsTheBaudRate) {
  struct Case {
    int32_t baud;
    uint64_t longTone, shortTone, silence;
  };
  const Case cases[] = {
      {1200, 801, 201, 101},  // one more than 800/200/100: the scale exceeds 1/1200
      {2400, 1601, 401, 201}, {150, 101, 26, 13}, {1000, 667, 167, 84}, {9600, 6401, 1601, 801},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UnitCount(LongTone, c.baud), c.longTone) << c.baud;
    EXPECT_EQ(UnitCount(ShortTone, c.baud), c.shortTone) << c.baud;
    EXPECT_EQ(UnitCount(100, c.baud), c.silence) << c.baud;
  }
}

TEST_F(CassetteLayout, WholeRecordingUnitTotals) {
  struct Case {
    TapeMode mode;
    int32_t baud;
    size_t size;
    size_t units;
  };
  // H = 817 and G = 302 at 1200 baud, 1617 and 602 at 2400.
  const Case cases[] = {
      {Save, 1200, 0, 817 + 1 * (302 + 256)},    {Save, 1200, 600, 817 + 3 * (302 + 256)},
      {Save, 2400, 256, 1617 + 2 * (602 + 256)}, {BSave, 1200, 600, 817 + 302 + 6 + 600},
      {BSave, 2400, 0, 1617 + 602 + 6},          {CSave, 1200, 600, 817 + 302 + 600 + 7},
      {CSave, 2400, 5, 1617 + 602 + 5 + 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.baud << " " << c.size);
    ResetAudioState();
    settings_.baud = c.baud;
    Record(c.mode, WriteFile("f", c.mode == Save ? MsxText(c.size) : Sequence(c.size)));
    EXPECT_EQ(KeptUnits.size(), c.units);
  }
}

TEST_F(CassetteLayout, SilenceUnitCountsWholeSamplesPerBit) {
  Fake.refusedRates[48000] = "busy";
  Record(CSave, WriteFile("x", {}));
  ASSERT_EQ(settings_.rate, 44100u);
  const Bytes& silence = KeptUnits[LongUnits + 16];
  EXPECT_EQ(silence, Bytes(360, 0x80));  // 36 whole samples per bit, not 36.75
  EXPECT_EQ(KeptUnits[LongUnits + 16 + SilenceUnits - 1], Bytes(360, 0x80));
  EXPECT_EQ(WholeStream(), Recording());
}

TEST_F(CassetteLayout, RawBinaryBeyondTheAddressSpaceIsRefused) {
  // BLOAD's end address is 16 bits: 65537 bytes would announce an end of 0000
  // and load one byte. A disk binary names its own addresses, so its size
  // beyond them is no bar.
  const Layout big = LayOutRawFile(BSave, Sequence(65537), NameField("big"));
  EXPECT_EQ(big.messages, std::vector<LayoutMessage>{{LayoutNote::TooLarge}});
  EXPECT_TRUE(big.tape.pieces.empty());
  Bytes disk = {0xFE, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00};  // 0000..FFFF, the whole space
  const Bytes body = Sequence(65536);
  disk.insert(disk.end(), body.begin(), body.end());
  EXPECT_TRUE(LayOutRawFile(BSave, disk, NameField("whole")).messages.empty());
  // Other modes have no address block to overflow.
  EXPECT_TRUE(LayOutRawFile(CSave, Sequence(65537), NameField("big")).messages.empty());
  EXPECT_TRUE(LayOutRawFile(Save, Sequence(65537), NameField("big")).messages.empty());
}

TEST_F(CassetteLayout, EveryFrameFollowsTheSettingsOfItsRun) {
  // Byte frames made under one set of settings must not turn up under
  // another: each run's byte units swing by its own volume and last eleven of
  // its own bits.
  struct Case {
    int32_t baud;
    int8_t volume;
    size_t frameSamples;  // 11 x 48000 / baud
  };
  const Case cases[] = {{1200, 10, 440}, {1200, 30, 440}, {2400, 30, 220}, {1200, 10, 440}};
  const Bytes data = Sequence(300);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.baud << " baud, volume " << int{c.volume});
    ResetAudioState();
    settings_.baud = c.baud;
    settings_.volume = c.volume;
    Record(CSave, WriteFile("frames", data));
    const size_t firstByte = static_cast<size_t>(settings_.baud) * 800 / 1200 + 1;
    for (size_t unit = firstByte; unit < firstByte + 16; ++unit) {
      const Bytes& frame = KeptUnits[unit];
      ASSERT_EQ(frame.size(), c.frameSamples);
      EXPECT_EQ(*std::max_element(frame.begin(), frame.end()), 128 + c.volume);
      EXPECT_EQ(*std::min_element(frame.begin(), frame.end()), 128 - c.volume);
    }
  }
}

TEST_F(CassetteLayout, DiskProgramArrivesAsCloadExpectsIt) {
  // 10 END, then the end link, as a disk file: marker first, a stray tail.
  const Bytes image = {0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00};
  Bytes file = {0xFF};
  file.insert(file.end(), image.begin(), image.end());
  file.insert(file.end(), {0x1A, 0x1A});
  Record(CSave, WriteFile("end.bas", file));
  ExpectedTape tape = Header(0xD3, "end.ba");
  Block(tape);
  tape.Bytes(image);
  tape.Repeat(0x00, 7);
  EXPECT_EQ(Recording(), DescribeTape(tape.events));
}

TEST_F(CassetteLayout, DiskBinaryArrivesWithItsAddresses) {
  // Loads at C000..C003 and runs from C002; two bytes of padding after it.
  const Bytes file = {0xFE, 0x00, 0xC0, 0x03, 0xC0, 0x02, 0xC0, 0x3E, 0x41, 0xC9, 0x00, 0x1A, 0x1A};
  Record(BSave, WriteFile("run.bin", file));
  ExpectedTape tape = Header(0xD0, "run.bi");
  Block(tape);
  tape.Bytes({0x00, 0xC0, 0x03, 0xC0, 0x02, 0xC0});
  tape.Bytes({0x3E, 0x41, 0xC9, 0x00});
  EXPECT_EQ(Recording(), DescribeTape(tape.events));
}

}  // namespace
