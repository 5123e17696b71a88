// The progress line's text, worked out by hand for each case: the fields,
// m:ss, the floor of the percentage and of the bar, and the width rules.
#include "terminal/progress_line.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t Rate = 48000;
constexpr std::array<uint8_t, 6> Hello = {'h', 'e', 'l', 'l', 'o', '.'};

ProgressView View(uint64_t playedSeconds, uint64_t totalSeconds, Heard heard) {
  return {Hello, 0, 1, playedSeconds * Rate, totalSeconds * Rate, Rate, heard, false};
}

struct LineCase {
  const char* what;
  ProgressView view;
  int columns;
  const char* line;
};

ProgressView Files(ProgressView view, uint32_t file, uint32_t count) {
  view.file = file;
  view.fileCount = count;
  return view;
}
ProgressView Due(ProgressView view) {
  view.pauseDue = true;
  return view;
}
ProgressView Samples(uint64_t played, uint64_t total) {
  return {Hello, 0, 1, played, total, Rate, Heard::Data, false};
}
ProgressView Block(ProgressView view, uint32_t block, uint8_t id) {
  view.imageBlock = block;
  view.imageBlockId = id;
  return view;
}
ProgressView Typing(ProgressView view, const char* typing) {
  view.typing = typing;
  return view;
}
ProgressView Named(std::array<uint8_t, 6> name) {
  ProgressView view = View(0, 10, Heard::Header);
  view.name = name;
  return view;
}

// 80 columns leave 79. One file: name 6, times 9, percent 4, the gaps 2 each:
// the bar is what remains after the room kept for the longest state (17),
// at most 30. Three files add "  file i/n" (10).
const LineCase LineCases[] = {
    {"start: an empty bar of 30", View(0, 10, Heard::Header), 80,
     "hello.  0:00/0:10  [..............................]    0%  header"},
    // 79 - 27 - 12 - 2 - 2 - (17 - 4) = 23; half of 23 is 11 filled.
    {"file 2 of 3, half way", Files(View(5, 10, Heard::Data), 1, 3), 80,
     "hello.  file 2/3  0:05/0:10  [###########............]   50%  data"},
    // The longest state gives the bar the same 23.
    {"a pause due keeps the bar's length", Due(Files(View(5, 10, Heard::Silence), 1, 3)), 80,
     "hello.  file 2/3  0:05/0:10  [###########............]   50%  silence (pausing)"},
    // A TSX block adds "  block 12:4B" (13): 23 - 13 = 10, half is 5.
    {"a timed image's block and its ID", Block(Files(View(5, 10, Heard::Data), 1, 3), 12, 0x4B), 80,
     "hello.  file 2/3  block 12:4B  0:05/0:10  [#####.....]   50%  data"},
    {"paused", View(4, 10, Heard::Paused), 80,
     "hello.  0:04/0:10  [############..................]   40%  paused"},
    // 62 minutes 5 s; 61 s is 1.6 %, and 0.49 of a bar character.
    {"minutes beyond 59, floors", View(61, 3725, Heard::Data), 80,
     "hello.  1:01/62:05  [..............................]    1%  data"},
    {"999 of 1000 samples is 99 %", Samples(999, 1000), 80,
     "hello.  0:00/0:00  [#############################.]   99%  data"},
    {"the end", View(10, 10, Heard::End), 80,
     "hello.  0:10/0:10  [##############################]  100%  end"},
    {"beyond the end counts as the end", Samples(2 * Rate, Rate), 80,
     "hello.  0:01/0:01  [##############################]  100%  data"},
    {"stopped", View(3, 10, Heard::Stopped), 80,
     "hello.  0:03/0:10  [#########.....................]   30%  stopped"},
    // 49 columns leave 48: 48 - 17 - 14 - 4 - 11 = 2, under the 5 worth a bar.
    {"too narrow for a bar", View(5, 10, Heard::Header), 49, "hello.  0:05/0:10   50%  header"},
    // 52 columns leave 51 - 31 - 4 - 11 = 5: the shortest bar; one fewer, none.
    {"the shortest bar", View(5, 10, Heard::Header), 52,
     "hello.  0:05/0:10  [##...]   50%  header"},
    {"one column short of a bar", View(5, 10, Heard::Header), 51,
     "hello.  0:05/0:10   50%  header"},
    {"cut to 19 of 20 columns", View(5, 10, Heard::Header), 20, "hello.  0:05/0:10  "},
    {"unknown width is 80", View(0, 10, Heard::Header), 0,
     "hello.  0:00/0:10  [..............................]    0%  header"},
    {"one column leaves none", View(0, 10, Heard::Header), 1, ""},
    // What to type for a later file, while its lead-in plays, adds "  type: "
    // and the command (8 + 13): 23 - 21 = 2 is too short for a bar at 80
    // columns; at 100, 22 (half is 11); at 40 the line is cut to 39.
    {"a later file's command takes the bar's room",
     Typing(Files(View(5, 10, Heard::Header), 1, 3), "BLOAD\"CAS:\",R"), 80,
     "hello.  file 2/3  0:05/0:10   50%  header  type: BLOAD\"CAS:\",R"},
    {"a wide terminal keeps a bar beside the command",
     Typing(Files(View(5, 10, Heard::Header), 1, 3), "BLOAD\"CAS:\",R"), 100,
     "hello.  file 2/3  0:05/0:10  [###########...........]   50%  header  type: BLOAD\"CAS:\",R"},
    {"a narrow one cuts the command first",
     Typing(Files(View(5, 10, Heard::Header), 1, 3), "BLOAD\"CAS:\",R"), 40,
     "hello.  file 2/3  0:05/0:10   50%  head"},
    // Shift-JIS bytes and a control byte are not ASCII to show; 31
    // characters cut to 29.
    {"a name outside ASCII", Named({0x82, 0xa0, 'A', 0x07, ' ', ' '}), 30,
     "??A?    0:00/0:10    0%  head"},
};

TEST(ProgressLine, ReadsAsWorkedOut) {
  for (const LineCase& c : LineCases)
    EXPECT_EQ(FormatProgressLine(c.view, c.columns), c.line) << c.what;
}

// Whatever the width, the line stops short of the last column.
TEST(ProgressLine, NeverReachesTheLastColumn) {
  const ProgressView widest = Typing(
      Due(Files({Hello, 9, 12, 100, 1000 * 3600 * Rate, Rate, Heard::Silence, false}, 9, 12)),
      "BLOAD\"CAS:\":DEFUSR=&HC000:A=USR(0)");
  for (int columns = 1; columns <= 200; ++columns) {
    const size_t length = FormatProgressLine(widest, columns).size();
    EXPECT_LE(length, static_cast<size_t>(columns - 1)) << columns << " columns";
  }
  EXPECT_LE(FormatProgressLine(widest, DefaultColumns).size(), 79u);
}

struct MinutesCase {
  uint64_t seconds;
  const char* text;
};

TEST(ProgressLine, MinutesAndTwoFigureSeconds) {
  const MinutesCase cases[] = {
      {0, "0:00"},  {9, "0:09"},                                      // seconds always two figures
      {59, "0:59"}, {60, "1:00"}, {3599, "59:59"}, {6000, "100:00"},  // minutes are not cut at 99
  };
  for (const MinutesCase& c : cases) EXPECT_EQ(FormatMinutes(c.seconds), c.text) << c.seconds;
}

}  // namespace
