// The reader over the program's own signal: every block of an image read
// back byte for byte at every baud rate, rate and polarity; nothing read
// from what holds no tone; and blocks cut short kept and flagged.
#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <initializer_list>
#include <span>
#include <utility>

#include "decode/tape_reader.h"
#include "synth/signal_settings.h"
#include "tests/images/reader_images.h"
#include "tests/support/rendered_signal.h"
#include "tests/support/signal_damage.h"

namespace {

constexpr uint32_t Rate = 48000;
constexpr size_t LiveChunk = Rate / 50;  // 20 ms, as a live recording comes
constexpr int8_t Volume = DefaultVolume;
constexpr double Level = Volume / 128.0;  // the rendered signal's peak
constexpr double BaudTolerance = 0.01;
// The renderer's levels change on whole samples, with one sample between
// them: a cycle of 4.6 samples (4800 baud at 44100 Hz) may be timed half a
// sample off at each end, which leaves three quarters of its margin.
constexpr int CleanQuality = 75;
constexpr uint32_t Seed = 1234;

std::vector<float> Rendered(int32_t baud, uint32_t rate, bool inverted, const Bytes& image) {
  return RenderedImage(image, {baud, Volume, rate, inverted, DefaultFilePauseMs});
}

TEST(TapeReader, ReadsEveryBlockOfTheProgramsOwnSignal) {
  const TestImage made = ThreeFiles();
  for (int32_t baud : {600, 1200, 2400, 3600, 4800}) {
    for (uint32_t rate : {44100u, 48000u}) {
      for (bool inverted : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << baud << " baud, " << rate << " Hz" << (inverted ? ", inverted" : ""));
        // Pieces of 20 ms, and of one sample at one setting: the cut falls anywhere.
        const size_t chunk = baud == 2400 && rate == 44100 && inverted ? 1 : rate / 50;
        const std::vector<ReadBlock> blocks =
            ReadSignal(Rendered(baud, rate, inverted, made.image), rate, chunk);
        ASSERT_EQ(blocks.size(), made.blocks.size());
        for (size_t i = 0; i < blocks.size(); ++i) {
          SCOPED_TRACE(testing::Message() << "block " << i);
          EXPECT_EQ(blocks[i].bytes, made.blocks[i]);
          EXPECT_FALSE(blocks[i].Doubtful());
          EXPECT_GE(blocks[i].quality, CleanQuality);
          EXPECT_EQ(blocks[i].inverted, inverted);
          EXPECT_NEAR(blocks[i].baud, baud, baud * BaudTolerance);
          EXPECT_GE(blocks[i].toneCycles, 1000u);
          EXPECT_LT(blocks[i].toneStart, blocks[i].dataStart);
          EXPECT_LT(blocks[i].dataStart, blocks[i].end);
          if (i > 0) {
            EXPECT_LT(blocks[i - 1].end, blocks[i].toneStart);
          }
        }
      }
    }
  }
}

// A padded image: each block read is the block as the image holds it, but
// for zeros at its end, fewer than the alignment, that only put the next
// mark in place (where the MSX reads no further, they are not on tape).
TEST(TapeReader, ReadsThePaddedImagesBlocksLessTheirPadding) {
  constexpr size_t Alignment = 8;
  const TestImage padded = ThreeFiles(true);
  ASSERT_NE(padded.image, ThreeFiles().image);
  const std::vector<ReadBlock> blocks =
      ReadSignal(Rendered(1200, Rate, false, padded.image), Rate, LiveChunk);
  ASSERT_EQ(blocks.size(), padded.held.size());
  for (size_t i = 0; i < blocks.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "block " << i);
    const Bytes& held = padded.held[i];
    const Bytes& read = blocks[i].bytes;
    ASSERT_LE(read.size(), held.size());
    EXPECT_LT(held.size() - read.size(), Alignment);
    EXPECT_TRUE(std::equal(read.begin(), read.end(), held.begin()));
    EXPECT_TRUE(std::all_of(held.begin() + static_cast<long>(read.size()), held.end(),
                            [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(blocks[i].Doubtful());
  }
}

TEST(TapeReader, TellsWhereItIsAsTheSignalComes) {
  const TestImage made = ThreeFiles();
  const std::vector<float> signal = Rendered(1200, Rate, false, made.image);
  TapeReader reader(Rate);
  auto feed = [&](size_t from, size_t to) {
    reader.Feed(std::span<const float>(signal).subspan(from, to - from));
  };
  // 1 s in: within the first long tone, locked and heard.
  feed(0, Rate);
  EXPECT_EQ(reader.CurrentPhase(), TapeReader::Phase::Tone);
  EXPECT_EQ(reader.SamplesFed(), Rate);
  // Halfway through the header's 16 bytes, as a whole reading places them.
  const ReadBlock header = ReadSignal(signal, Rate, LiveChunk).front();
  const size_t middle = (header.dataStart + header.end) / 2;
  feed(Rate, middle);
  EXPECT_EQ(reader.CurrentPhase(), TapeReader::Phase::Block);
  EXPECT_NEAR(static_cast<double>(reader.BytesInBlock()), 8.0, 1.0);
  feed(middle, signal.size());
  const std::vector<ReadBlock> blocks = reader.TakeBlocks();
  ASSERT_EQ(blocks.size(), made.blocks.size());
  EXPECT_EQ(reader.CurrentPhase(), TapeReader::Phase::Waiting);
  EXPECT_TRUE(reader.TakeBlocks().empty());  // taken once
}

// What holds no header tone makes no block, and a long silence fed in live
// pieces keeps nothing of it.
TEST(TapeReader, ReadsNoBlockWithoutATone) {
  constexpr size_t Seconds = 20;
  struct Case {
    const char* label;
    void (*make)(Signal&);
  };
  const Case cases[] = {
      {"silence", [](Signal&) {}},
      {"white noise", [](Signal& s) { Noise(s, Level / 3, Seed); }},
      {"mains hum", [](Signal& s) { Hum(s, Rate, 50, Level); }},
      {"hum and its harmonics, clipped",
       [](Signal& s) {
         Hum(s, Rate, 50, Level);
         Hum(s, Rate, 150, Level / 2);
         Clip(s, Level / 2);
       }},
      {"clicks every 0.1 s over faint noise",
       [](Signal& s) {
         Noise(s, Level / 100, Seed);
         Clicks(s, Rate / 10, Level);
       }},
      {"a 2400 Hz beep of 500 cycles",
       [](Signal& s) {
         s.resize(Rate * 500 / 2400);
         Hum(s, Rate, 2400, Level);
         s.resize(Rate * Seconds);
       }},
  };
  for (const Case& c : cases) {
    Signal signal(Rate * Seconds);
    c.make(signal);
    TapeReader reader(Rate);
    for (size_t at = 0; at < signal.size(); at += LiveChunk) {
      reader.Feed(std::span<const float>(signal).subspan(at, LiveChunk));
      EXPECT_NE(reader.CurrentPhase(), TapeReader::Phase::Block) << c.label;
    }
    reader.Finish();
    EXPECT_TRUE(reader.TakeBlocks().empty()) << c.label;
    EXPECT_EQ(reader.SamplesFed(), signal.size()) << c.label;
  }
}

// A recording that ends right after the last byte, as a WAV file made of a
// tape does, ends its last block as a silence would; one that ends a few
// bits into a byte leaves that block cut.
TEST(TapeReader, EndsTheLastBlockWhereTheRecordingEnds) {
  const TestImage made = ThreeFiles();
  const std::vector<float> signal = Rendered(1200, Rate, false, made.image);
  const std::vector<ReadBlock> whole = ReadSignal(signal, Rate, LiveChunk);
  ASSERT_EQ(whole.size(), made.blocks.size());
  const uint64_t lastByteEnd = whole.back().end;
  const std::vector<float> ended(signal.begin(), signal.begin() + static_cast<long>(lastByteEnd));
  const std::vector<ReadBlock> blocks = ReadSignal(ended, Rate, LiveChunk);
  ASSERT_EQ(blocks.size(), made.blocks.size());
  EXPECT_EQ(blocks.back().bytes, made.blocks.back());
  EXPECT_FALSE(blocks.back().Doubtful());
  // Four bits into the last byte: 1200 baud is 40 samples a bit.
  const uint64_t intoLastByte = lastByteEnd - 7 * Rate / 1200;
  const std::vector<float> cut(signal.begin(), signal.begin() + static_cast<long>(intoLastByte));
  const std::vector<ReadBlock> cutBlocks = ReadSignal(cut, Rate, LiveChunk);
  ASSERT_EQ(cutBlocks.size(), made.blocks.size());
  EXPECT_TRUE(cutBlocks.back().cut);
  EXPECT_EQ(cutBlocks.back().bytes.size(), made.blocks.back().size() - 1);
}

TEST(TapeReader, KeepsTheBlocksBeforeACutAndFlagsTheCutOne) {
  const TestImage made = ThreeFiles();
  const std::vector<float> signal = Rendered(1200, Rate, false, made.image);
  const std::vector<ReadBlock> whole = ReadSignal(signal, Rate, LiveChunk);
  ASSERT_EQ(whole.size(), made.blocks.size());
  const ReadBlock& binary = whole[3];  // the binary's data block, 262 bytes
  // Four bits past its middle, which falls between two bytes: a cut there
  // reads as the block's end, which the binary's length then shows short.
  const uint64_t middle = (binary.dataStart + binary.end) / 2 + 4 * Rate / 1200;

  // The recording ends in the middle of it.
  const std::vector<float> cut(signal.begin(), signal.begin() + static_cast<long>(middle));
  const std::vector<ReadBlock> blocks = ReadSignal(cut, Rate, LiveChunk);
  ASSERT_EQ(blocks.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(blocks[i].bytes, made.blocks[i]);
    EXPECT_FALSE(blocks[i].Doubtful());
  }
  EXPECT_TRUE(blocks[3].cut);
  ASSERT_LT(blocks[3].bytes.size(), made.blocks[3].size());
  EXPECT_NEAR(static_cast<double>(blocks[3].bytes.size()), made.blocks[3].size() / 2.0, 2.0);
  EXPECT_TRUE(std::equal(blocks[3].bytes.begin(), blocks[3].bytes.end(), made.blocks[3].begin()));

  // Samples lost there: the block is cut, the reader waits for the next
  // tone and reads the rest.
  TapeReader reader(Rate);
  reader.Feed(std::span<const float>(signal).first(middle));
  EXPECT_EQ(reader.CurrentPhase(), TapeReader::Phase::Block);
  reader.Lost();
  EXPECT_EQ(reader.CurrentPhase(), TapeReader::Phase::Waiting);
  reader.Feed(std::span<const float>(signal).subspan(middle + Rate / 10));
  reader.Finish();
  const std::vector<ReadBlock> after = reader.TakeBlocks();
  ASSERT_EQ(after.size(), made.blocks.size());
  EXPECT_TRUE(after[3].cut);
  for (size_t i = 0; i < after.size(); ++i) {
    if (i == 3) continue;
    EXPECT_EQ(after[i].bytes, made.blocks[i]) << i;
    EXPECT_FALSE(after[i].Doubtful()) << i;
  }
}

// A tape with pieces of its signal cut out and the rest joined.
std::vector<float> Spliced(const std::vector<float>& signal,
                           std::initializer_list<std::pair<uint64_t, uint64_t>> kept) {
  std::vector<float> joined;
  for (auto [from, to] : kept) {
    joined.insert(joined.end(), signal.begin() + static_cast<long>(from),
                  signal.begin() + static_cast<long>(to));
  }
  return joined;
}

TEST(TapeReader, EndsABlockWhereTheNextToneBeginsAndLocksOnlyOnALongTone) {
  const TestImage made = ThreeFiles();
  const std::vector<float> signal = Rendered(1200, Rate, false, made.image);
  const std::vector<ReadBlock> whole = ReadSignal(signal, Rate, LiveChunk);
  ASSERT_EQ(whole.size(), made.blocks.size());
  const uint64_t cycle = Rate / 2400;

  // The header's silence cut out: its 16 bytes run straight into the
  // program's tone, and no byte is read from the tone.
  {
    const std::vector<ReadBlock> blocks = ReadSignal(
        Spliced(signal, {{0, whole[0].end}, {whole[1].toneStart, signal.size()}}), Rate, LiveChunk);
    ASSERT_EQ(blocks.size(), made.blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i].bytes, made.blocks[i]) << i;
      EXPECT_FALSE(blocks[i].Doubtful()) << i;
    }
  }
  // The program's tone cut short: at 900 cycles, short of what the BIOS
  // locks onto, its block is not read; at 1100 it is. The others are read
  // either way.
  for (uint64_t cycles : {900, 1100}) {
    SCOPED_TRACE(testing::Message() << cycles << " cycles");
    const uint64_t shortTone = whole[1].dataStart - cycles * cycle;
    const std::vector<ReadBlock> blocks = ReadSignal(
        Spliced(signal, {{0, whole[1].toneStart}, {shortTone, signal.size()}}), Rate, LiveChunk);
    std::vector<Bytes> expected = made.blocks;
    if (cycles < 1000) expected.erase(expected.begin() + 1);
    ASSERT_EQ(blocks.size(), expected.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
      EXPECT_EQ(blocks[i].bytes, expected[i]) << i;
      EXPECT_FALSE(blocks[i].Doubtful()) << i;
    }
  }
}

// The bytes the heap holds in use: glibc's count, or that of the
// WebAssembly build's allocator, which has no mallinfo2.
size_t HeapInUse() {
#ifdef __EMSCRIPTEN__
  return static_cast<size_t>(mallinfo().uordblks);
#else
  return mallinfo2().uordblks;
#endif
}

// Ten minutes of faint noise fed as a live recording: no block, and
// nothing of it kept.
TEST(TapeReader, KeepsNothingOfALongSilence) {
  constexpr size_t Minutes = 10;
  std::vector<float> chunk(LiveChunk);
  Noise(chunk, Level / 1000, Seed);
  TapeReader reader(Rate);
  const size_t before = HeapInUse();
  for (size_t i = 0; i < Minutes * 60 * 50; ++i) reader.Feed(chunk);
  EXPECT_LT(HeapInUse(), before + 4096);
  EXPECT_EQ(reader.SamplesFed(), Minutes * 60 * Rate);
  EXPECT_EQ(reader.CurrentPhase(), TapeReader::Phase::Waiting);
  reader.Finish();
  EXPECT_TRUE(reader.TakeBlocks().empty());
}

}  // namespace
