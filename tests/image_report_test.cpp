// What the run prints about a TSX image's layout, and whether it plays.
#include "driver/image_report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct ReportCase {
  const char* what;
  ImageReport report;
  bool laidOut;  // whether the tape holds a piece
  bool plays;
  std::string printed;  // in UTF-8, as in the C locale
};

ImageReport Report(ImageEnd end, uint32_t block, uint8_t id) {
  ImageReport report;
  report.end = end;
  report.block = block;
  report.blockId = id;
  return report;
}

std::vector<ReportCase> ReportCases() {
  std::vector<ReportCase> cases;
  cases.push_back({"read whole", Report(ImageEnd::Whole, 0, 0), true, true, ""});
  cases.push_back({"nothing sounds", Report(ImageEnd::Whole, 0, 0), false, false,
                   "TSXイメージに再生する信号がありません\r\n"});
  cases.push_back({"cut short", Report(ImageEnd::CutShort, 7, 0x4B), true, true,
                   "TSXイメージのブロック7(ID 4B)がファイルの終わりで切れています。"
                   "その前までを再生します\r\n"});
  cases.push_back({"no length", Report(ImageEnd::NoLength, 3, 0x7F), true, true,
                   "TSXイメージのブロック3(ID 7F)は長さのわからない種類です。"
                   "その前までを再生します\r\n"});
  cases.push_back({"over the limits", Report(ImageEnd::OverLimit, 12, 0x20), true, true,
                   "TSXイメージがブロック12で再生できる限度(繰り返しを含めて3時間)を越えます。"
                   "その前までを再生します\r\n"});
  ImageReport version = Report(ImageEnd::BadVersion, 0, 0);
  version.major = 2, version.minor = 5;
  cases.push_back({"a version not known", version, false, false,
                   "TSXイメージの版2.05には対応していません\r\n"});
  ImageReport both = Report(ImageEnd::CutShort, 9, 0x11);
  both.skipped = 3, both.firstSkipped = 2, both.firstSkippedId = 0x19, both.endlessLoop = 4;
  cases.push_back({"blocks passed over, a loop without end, then cut short", both, false, false,
                   "TSXイメージの再生できないブロック3個を飛ばします(最初はブロック2、ID 19)\r\n"
                   "TSXイメージのブロック4のループに終わりがありません。一度だけ再生します\r\n"
                   "TSXイメージのブロック9(ID 11)がファイルの終わりで切れています。"
                   "その前までを再生します\r\n"});
  return cases;
}

TEST(ImageReport, PrintsWhatTheLayoutMetAndPlaysWhatWasLaidOut) {
  for (const ReportCase& c : ReportCases()) {
    SCOPED_TRACE(c.what);
    Tape tape;
    if (c.laidOut) tape.pieces.push_back({PieceKind::Pulses, PieceRole::Header, true, 0, 0, 0});
    const ConsoleEncoding encoding("UTF-8");
    ::testing::internal::CaptureStdout();
    const bool plays = ReportTsxLayout(c.report, tape, MessagePrinter(stdout, encoding));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
    EXPECT_EQ(plays, c.plays);
  }
}

}  // namespace
