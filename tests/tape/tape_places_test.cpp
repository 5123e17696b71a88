// Where --start and the skipping keys begin a play: each file's lead-in (of a
// timed image, also each group's), past the silence that opens it, and the
// numbers --start takes for them.
#include "tape/tape_places.h"

#include <gtest/gtest.h>

#include <vector>

#include "formats/cas_image.h"
#include "tsx/tsx_image.h"
#include "synth/signal_settings.h"
#include "tests/images/cas_bytes.h"
#include "tests/images/tsx_builder.h"

namespace {

size_t FirstOfBlock(const Tape& tape, uint32_t block) {
  for (size_t i = 0; i < tape.pieces.size(); ++i) {
    if (tape.pieces[i].imageBlock == block) return i;
  }
  ADD_FAILURE() << "no piece of block " << block;
  return 0;
}

TEST(TapePlaces, ACasFileBeginsWithItsLongToneAfterThePause) {
  const Tape tape = LayOutCasImage(ThreeFileCasImage(), DefaultFilePauseMs).tape;
  ASSERT_EQ(tape.files.size(), 3u);
  const std::vector<size_t> places = LeadInPieces(tape);
  ASSERT_EQ(places.size(), 3u);
  for (uint32_t file = 0; file < 3; ++file) {
    const TapePiece& piece = tape.pieces[places[file]];
    SCOPED_TRACE(file);
    // The long tone, of this file, and nothing of it before the place but
    // the pause.
    EXPECT_EQ(piece.kind, PieceKind::Tone);
    EXPECT_EQ(piece.count, static_cast<uint64_t>(LongTone));
    EXPECT_EQ(piece.file, file);
    if (file > 0) {
      EXPECT_EQ(tape.pieces[places[file] - 1].kind, PieceKind::Hold);
    }
    EXPECT_EQ(StartPiece(tape, file + 1), places[file]);
    EXPECT_EQ(StartNumberOf(tape, file), file + 1);
  }
  EXPECT_FALSE(NumberedByBlocks(tape));
  EXPECT_EQ(StartPiece(tape, 4), std::nullopt);  // past the end
}

// 1 a text, then two groups of a tone ending in silence (2 to 5, 6 to 9),
// then a tone outside any group (10).
Tape GroupedTsx() {
  TsxBuilder image;
  image.Text("tape")
      .GroupStart("a")
      .PureTone(729, 400)
      .Pause(100)
      .GroupEnd()
      .GroupStart("b")
      .PureTone(729, 400)
      .Pause(100)
      .GroupEnd()
      .PureTone(729, 400);
  return LayOutTsxImage(image.bytes(), {}).tape;
}

TEST(TapePlaces, ATsxGroupBeginsWithItsFirstSignalAfterTheStop) {
  const Tape tape = GroupedTsx();
  ASSERT_TRUE(NumberedByBlocks(tape));
  // Each group's tone, the stop that the group before ended in left out; the
  // last tone begins no group.
  const size_t second = FirstOfBlock(tape, 7);
  ASSERT_GT(second, 0u);
  EXPECT_EQ(tape.pieces[second - 1].kind, PieceKind::Stop);
  EXPECT_EQ(LeadInPieces(tape), (std::vector<size_t>{FirstOfBlock(tape, 3), second}));
  // --start N: block N, or the first after it that sounds, past a stop.
  EXPECT_EQ(StartPiece(tape, 1), FirstOfBlock(tape, 3));
  EXPECT_EQ(StartPiece(tape, 3), FirstOfBlock(tape, 3));
  EXPECT_EQ(StartPiece(tape, 6), second);
  EXPECT_EQ(StartPiece(tape, 10), FirstOfBlock(tape, 10));
  EXPECT_EQ(StartPiece(tape, 11), std::nullopt);
  EXPECT_EQ(StartNumberOf(tape, 0), 3u);
}

}  // namespace
