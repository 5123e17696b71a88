// What the run prints about a layout, and whether it plays.
#include "play/image_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One layout outcome: messages and laidOut go in, plays and printed are what must come out.
struct ReportCase {
  const char* what;
  std::vector<LayoutMessage> messages;
  bool laidOut;  // whether the tape holds a piece
  bool plays;
  std::string printed;  // in UTF-8, as in the C locale
};

// Designated initializers set just the fields a note is given here; the others keep their
// defaults.
std::vector<ReportCase> ReportCases() {
  std::vector<ReportCase> cases;
  cases.push_back({"read whole", {}, true, true, ""});
  cases.push_back({"nothing sounds",
                   {{.note = LayoutNote::NothingToPlay}},
                   false,
                   false,
                   "TSXイメージに再生する信号がありません\n"});
  // The block number is printed in decimal and the ID as bare hex digits, so 0x4B appears as "4B".
  cases.push_back({"cut short",
                   {{.note = LayoutNote::CutShort, .block = 7, .id = 0x4B}},
                   true,
                   true,
                   "TSXイメージのブロック7(ID 4B)がファイルの終わりで切れています。"
                   "その前までを再生します\n"});
  cases.push_back({"no length",
                   {{.note = LayoutNote::NoLength, .block = 3, .id = 0x7F}},
                   true,
                   true,
                   "TSXイメージのブロック3(ID 7F)は長さのわからない種類です。"
                   "その前までを再生します\n"});
  // The hours field supplies the 3 in the text; the ID is set but does not appear in this message.
  cases.push_back({"over the limits",
                   {{.note = LayoutNote::OverLimit, .block = 12, .id = 0x20, .hours = 3}},
                   true,
                   true,
                   "TSXイメージがブロック12で再生できる限度(繰り返しを含めて3時間)を越えます。"
                   "その前までを再生します\n"});
  // The minor version is padded to two digits: major 2 and minor 5 print as 2.05.
  cases.push_back({"a version not known",
                   {{.note = LayoutNote::BadVersion, .major = 2, .minor = 5}},
                   false,
                   false,
                   "TSXイメージの版2.05には対応していません\n"});
  // Three messages print one after another in the order they were added. With no piece laid out
  // the result is still false, even though the last text speaks of playing what came before the
  // cut.
  cases.push_back({"blocks passed over, a loop without end, then cut short",
                   {{.note = LayoutNote::BlocksSkipped, .block = 2, .id = 0x19, .count = 3},
                    {.note = LayoutNote::EndlessLoop, .block = 4},
                    {.note = LayoutNote::CutShort, .block = 9, .id = 0x11}},
                   false,
                   false,
                   "TSXイメージの再生できないブロック3個を飛ばします(最初はブロック2、ID 19)\n"
                   "TSXイメージのブロック4のループに終わりがありません。一度だけ再生します\n"
                   "TSXイメージのブロック9(ID 11)がファイルの終わりで切れています。"
                   "その前までを再生します\n"});
  cases.push_back({"a raw binary too large",
                   {{.note = LayoutNote::TooLarge}},
                   false,
                   false,
                   "ファイルが大きすぎてMSXのメモリに入りません\n"});
  cases.push_back(
      {"named .cas, no image",
       {{.note = LayoutNote::NotCasImage}},
       false,
       false,
       "ファイル名は.casですが、CASイメージではありません(先頭にブロックの印がありません)\n"});
  cases.push_back(
      {"named .tsx, no image",
       {{.note = LayoutNote::NotTsxImage}},
       false,
       false,
       "ファイル名は.tsxですが、TSXイメージではありません(先頭がZXTape!ではありません)\n"});
  return cases;
}

TEST(ImageReport, PrintsWhatTheLayoutMetAndPlaysWhatWasLaidOut) {
  for (const ReportCase& c : ReportCases()) {
    // Names the case in any failure below, since all cases share the same expectations.
    SCOPED_TRACE(c.what);
    Layout layout;
    layout.messages = c.messages;
    if (c.laidOut) {
      // A single piece is enough to make the tape count as playable; without it the tape stays
      // empty.
      layout.tape.pieces.push_back({PieceKind::Pulses, PieceRole::Header, true, 0, 0, 0});
    }
    const ConsoleEncoding encoding("UTF-8");
    ::testing::internal::CaptureStdout();
    // Both of the printer's streams are stdout, so the capture gets the text whichever one is
    // written to. The result is kept in a variable and checked once the capture is over.
    const bool plays =
        ReportLayout(layout, MessagePrinter({stdout, stdout}, encoding, Language::Japanese));
    // This call also ends the capture, which must happen before the next case starts its own:
    // GoogleTest allows one stdout capture at a time.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(plays, c.plays);
  }
}

}  // namespace
