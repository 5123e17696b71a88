// Starting a renderer at any piece with the start the count marked for it
// gives exactly the samples a play from the beginning gives from there on:
// the count's carries are the play's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/cas_image.h"
#include "formats/raw_layout.h"
#include "formats/tsx_image.h"
#include "synth/tape_renderer.h"
#include "tests/kept_units.h"
#include "tests/tsx_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// Every byte value in turn, from 0x00 (so that no disk header is seen).
Bytes Sequence(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + i / 256);
  return bytes;
}

Tape Raw(TapeMode mode, size_t size) {
  Layout layout = LayOutRawFile(mode, Sequence(size), {'r', 'a', 'w', ' ', ' ', ' '});
  EXPECT_TRUE(layout.messages.empty());
  return std::move(layout.tape);
}

// Two files, each a header block (ten times its type byte and its name) and
// one data block, every block after the block mark.
Tape TwoFileCas() {
  const Bytes mark = {0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74};
  const Bytes name1 = {'b', 'i', 'n', ' ', ' ', ' '}, name2 = {'p', 'r', 'o', 'g', ' ', ' '};
  // A binary from 0xC000: start, end, execution address, then the bytes.
  const Bytes binary = Join({{0x00, 0xC0, 0x1F, 0xC0, 0x00, 0xC0}, Sequence(32)});
  // 10 END as MSX BASIC holds it, then the seven zeros CSAVE writes after it.
  const Bytes program = Join({{0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00}, Bytes(7, 0)});
  return LayOutCasImage(Join({mark, Bytes(10, 0xD0), name1, mark, binary, mark, Bytes(10, 0xD3), name2,
                       mark, program}),
                        DefaultFilePauseMs)
      .tape;
}

// Pulses of every kind, a stop (a pause of 0 ms) and MSX data.
Tape Tsx() {
  TsxBuilder image;
  image.PureTone(729, 301)
      .Pause(3)
      .PulseSequence({100, 300, 1458})
      .MsxBlock(2, 160, {0x00, 0x5A, 0xFF})
      .Pause(0)
      .DirectRecording(79, 1, 5, {0xCA, 0x38})
      .PureTone(30, 2000);
  Layout layout = LayOutTsxImage(image.bytes(), {});
  EXPECT_TRUE(ReadToTheEnd(layout.messages));
  return std::move(layout.tape);
}

Samples Render(const Tape& tape, const SignalSettings& settings, size_t piece,
               const PieceStart& start) {
  KeptUnits.clear();
  PlayerControl control;
  EXPECT_TRUE(TapeRenderer(settings, control).Play(tape, KeptUnitSink, piece, start));
  return KeptSamples();
}

struct StartCase {
  const char* what;
  Tape tape;
  SignalSettings settings;
};

TEST(PieceStart, ARendererStartedAtAnyPieceGivesTheTailOfTheWholePlay) {
  const StartCase cases[] = {
      // bits of 36.75 samples: the carry on the fixed-point grid
      {"raw SAVE at 44100 Hz", Raw(Save, 300), {1200, 10, 44100, false, DefaultFilePauseMs}},
      // bits of 25.93 samples: the carry in single precision, never on the grid
      {"raw BSAVE at 32000 Hz and 1234 baud", Raw(BSave, 40), {1234, 10, 32000, false, 500}},
      {"raw CSAVE at 48000 Hz, inverted", Raw(CSave, 20), {2400, 30, 48000, true, 500}},
      // a pause between the files
      {"CAS with two files at 44100 Hz", TwoFileCas(), {1200, 10, 44100, false, 300}},
      // pulses that do not line up with the samples, and the stop's hold
      {"TSX at 44100 Hz", Tsx(), {1200, 10, 44100, false, 200}},
      {"TSX at 8000 Hz", Tsx(), {1200, 10, 8000, false, 200}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Samples whole = Render(c.tape, c.settings, 0, {});
    const TapeCount count = CountTapeSamples(c.tape, c.settings, false);
    ASSERT_EQ(count.samples, whole.size());
    ASSERT_EQ(count.starts.size(), c.tape.pieces.size() + 1);
    EXPECT_EQ(count.starts.front(), PieceStart{});
    for (size_t piece = 0; piece < c.tape.pieces.size(); ++piece) {
      const PieceStart& start = count.starts[piece];
      ASSERT_LE(start.sample, whole.size()) << "piece " << piece;
      const Samples tail(whole.begin() + static_cast<long>(start.sample), whole.end());
      ASSERT_EQ(Render(c.tape, c.settings, piece, start), tail) << "piece " << piece;
    }
  }
}

}  // namespace
