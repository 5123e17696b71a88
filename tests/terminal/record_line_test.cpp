// The line a live recording keeps on the terminal: the level meter in
// decibels of full scale, what the reader does, what it found, and the
// width it never reaches.
#include "terminal/record_line.h"

#include <gtest/gtest.h>

namespace {

TEST(RecordLine, ShowsLevelPhaseAndWhatWasFound) {
  const struct {
    RecordView view;
    const char* expected;
  } cases[] = {
      // silence: the meter's floor
      {{0, 0.0f, RecordPhase::Waiting, 0, 0, ""},
       "REC 0:00  [..........] -60 dB  waiting for a header  0 blocks, 0 bytes"},
      // 0.1 of full scale is -20 dB, two thirds of the meter's 60 dB
      {{65, 0.1f, RecordPhase::Tone, 2, 40, "\"sample\" BASIC"},
       "REC 1:05  [#######...] -20 dB  header tone  2 blocks, 40 bytes  last: \"sample\" BASIC"},
      // full scale fills it; a clipped input shows 0 dB
      {{3600, 1.0f, RecordPhase::Block, 3, 1210, ""},
       "REC 60:00  [##########]   0 dB  reading a block  3 blocks, 1210 bytes"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatRecordLine(c.view, 200), c.expected);
}

// --record-silence as the how-to says it: as it was given, to the
// millisecond, without the zeros after the last digit that counts.
TEST(RecordLine, SaysTheSecondsAsGiven) {
  const struct {
    uint32_t milliseconds;
    const char* expected;
  } cases[] = {{5000, "5"},  {500, "0.5"},     {1250, "1.25"},
               {1, "0.001"}, {60010, "60.01"}, {3600000, "3600"}};
  for (const auto& c : cases) EXPECT_EQ(SecondsText(c.milliseconds), c.expected) << c.milliseconds;
}

TEST(RecordLine, StaysShortOfTheLastColumn) {
  const RecordView view{0, 0.5f, RecordPhase::Block, 1, 16, "\"GAME  \" binary"};
  EXPECT_EQ(FormatRecordLine(view, 30).size(), 29u);
  EXPECT_EQ(FormatRecordLine(view, 0).size(), 79u);  // unknown width: 80 columns
}

}  // namespace
