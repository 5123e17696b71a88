// Starting a renderer at any piece with the start the count marked for it
// gives exactly the samples a play from the beginning gives from there on:
// the count's carries are the play's.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/cas_image.h"
#include "formats/raw_layout.h"
#include "tsx/tsx_image.h"
#include "synth/tape_renderer.h"
#include "tests/images/cas_bytes.h"
#include "tests/support/kept_units.h"
#include "tests/images/tsx_builder.h"

namespace {

using Bytes = std::vector<uint8_t>;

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
  return LayOutCasImage(Join({mark, Bytes(10, 0xD0), name1, mark, binary, mark, Bytes(10, 0xD3),
                              name2, mark, program}),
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

// A jump asked for between units: the units before it are the whole play's,
// and the next ones are those of a play started at the jump's piece.
struct JumpCase {
  const char* what;
  Tape tape;
  SignalSettings settings;
  size_t askedAfter;  // units sent when the jump is asked for
  size_t piece;       // the jump's
  bool pauseWanted;   // a pause held when it is asked for
};

Samples RenderWithJump(const JumpCase& c, const TapeCount& count, bool keysAvailable,
                       size_t& keptBefore) {
  KeptUnits.clear();
  PlayerControl control;
  control.keysAvailable = keysAvailable;
  control.pauseWanted = c.pauseWanted;
  size_t units = 0;
  control.betweenUnits = [&] {
    if (++units != c.askedAfter) return;
    keptBefore = KeptSamples().size();
    control.jumpWanted = true;
    control.jumpPiece = c.piece;
    control.jumpStart = count.starts[c.piece];
  };
  EXPECT_TRUE(TapeRenderer(SignalSettings(c.settings), control).Play(c.tape, KeptUnitSink));
  EXPECT_FALSE(control.pauseWanted) << "the jump lifts the pause";
  return KeptSamples();
}

TEST(PieceStart, AJumpGoesOnWithThePiecesOwnStart) {
  const SignalSettings cas{1200, 10, 44100, false, 300};
  const SignalSettings tsx{1200, 10, 44100, false, 200};
  const size_t casPieces = TwoFileCas().pieces.size(), tsxPieces = Tsx().pieces.size();
  const JumpCase cases[] = {
      // forward, into the second file's pause, from the first file's tone
      {"CAS forward", TwoFileCas(), cas, 3, casPieces / 2, false},
      // back to the start from the second file's data
      {"CAS back to the start", TwoFileCas(), cas, 1500, 0, false},
      // onto the piece it plays: its tone again from its first unit
      {"CAS onto the last piece", TwoFileCas(), cas, 1900, casPieces - 1, false},
      // out of a pause held at the first block start: it plays at once
      {"CAS out of a pause", TwoFileCas(), cas, 5, 1, true},
      // pulses whose carry is not 0 at the piece
      {"TSX into the middle", Tsx(), tsx, 2, tsxPieces / 2, false},
      {"TSX back", Tsx(), tsx, 8, 1, false},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TapeCount count = CountTapeSamples(c.tape, c.settings, false);
    const Samples whole = Render(c.tape, c.settings, 0, {});
    const Samples tail = Render(c.tape, c.settings, c.piece, count.starts[c.piece]);
    size_t before = 0;
    const Samples played = RenderWithJump(c, count, false, before);
    ASSERT_GT(before, 0u);
    ASSERT_EQ(played.size(), before + tail.size());
    if (!c.pauseWanted) {
      EXPECT_TRUE(
          std::equal(played.begin(), played.begin() + static_cast<long>(before), whole.begin()));
    }
    EXPECT_TRUE(std::equal(played.begin() + static_cast<long>(before), played.end(), tail.begin()));
  }
}

// A stop of the tape that waits for the listener's key: a jump leaves it,
// and the play goes on from the jump's piece without a key.
TEST(PieceStart, AJumpLeavesAStopThatWaitsForAKey) {
  const Tape tape = Tsx();
  const SignalSettings settings{1200, 10, 44100, false, 200};
  const auto stop = std::find_if(tape.pieces.begin(), tape.pieces.end(),
                                 [](const TapePiece& p) { return p.kind == PieceKind::Stop; });
  ASSERT_NE(stop, tape.pieces.end());
  const size_t after = static_cast<size_t>(stop - tape.pieces.begin()) + 1;
  const TapeCount count = CountTapeSamples(tape, settings, true);
  // Units up to the stop, then some of its hold, which would last for ever.
  KeptUnits.clear();
  PlayerControl control;
  control.keysAvailable = true;
  size_t units = 0, keptBefore = 0;
  control.betweenUnits = [&] {
    if (!control.pauseWanted || ++units != 3) return;
    keptBefore = KeptSamples().size();
    control.jumpWanted = true;
    control.jumpPiece = after;
    control.jumpStart = count.starts[after];
  };
  ASSERT_TRUE(TapeRenderer(settings, control).Play(tape, KeptUnitSink));
  const Samples played = KeptSamples();
  const Samples tail = Render(tape, settings, after, count.starts[after]);
  ASSERT_EQ(played.size(), keptBefore + tail.size());
  EXPECT_TRUE(
      std::equal(played.begin() + static_cast<long>(keptBefore), played.end(), tail.begin()));
}

}  // namespace
