#include "driver/messages.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdlib>
#include <string>

#include "driver/command_line.h"
#include "driver/os.h"

namespace {

// The console conversion reads the locale once: fix it to C for this whole
// test program before any test runs, so that the expected output is UTF-8.
class CLocale : public ::testing::Environment {
 public:
  void SetUp() override { setenv("LC_ALL", "C", 1); }
};
const ::testing::Environment* const ForcedLocale =
    ::testing::AddGlobalTestEnvironment(new CLocale);

// The texts as a reader sees them (UTF-8), with CR LF line ends.
const std::string BannerTail = " ファイルをMSXのカセット信号として再生します\r\n";
const std::string UsageText =
    "使用法:qel%s <ファイル名>[,転送速度[,音量]]\r\n"
    "転送速度:1...1200baud 2...2400baud (1200)\r\n"
    "音量:0 ... 30 (10)\r\n";
const std::string BadVolumeText = "音量の指定が異常です\r\n";
const std::string BadRateText = "転送速度の指定が異常です\r\n";
const std::string FileOpenFailedText = "指定のファイルを開けません。[%s]\r\n(%d):\r\n";
const std::string DeviceOpenFailedText = "サウンドデバイスを開けません.%s\r\n";
const std::string DeviceFailedText = "サウンドデバイスへの出力が途中で止まりました\r\n";
const std::string HelpText =
    "使用法:qel%s [オプション] <ファイル名> [転送速度 [音量]]\r\n"
    "転送速度:1...1200baud 2...2400baud 150...9600 (1200)\r\n"
    "音量:0 ... 30 (10)\r\n"
    "オプション:\r\n"
    "  -o, --wav 出力先      再生せずWAVファイルに書き出します (-:標準出力)\r\n"
    "  --sample-rate 周波数  WAVの周波数 48000,44100,32000,16000,8000 (48000)\r\n"
    "  --device 名前         出力先のサウンドデバイス\r\n"
    "                        (Linux:ALSAのPCM名 Windows:番号か名前の先頭)\r\n"
    "  --list-devices        選べるサウンドデバイスの一覧を表示します\r\n"
    "  --invert              信号の極性を反転します\r\n"
    "  --pause 秒            テープイメージの2つ目以降の各ファイルの前の無音 (2)\r\n"
    "  --help                この説明を表示します\r\n"
    "  --version             バージョンを表示します\r\n"
    "  --                    オプションの終わり (-で始まるファイル名の前に)\r\n"
    "終了コード:\r\n"
    "  0                     再生を終えた (WAVの書き出し、--help なども)\r\n"
    "  1                     再生できなかった (ファイル、デバイス、音の途切れ、WAV)\r\n"
    "  2                     コマンドラインの誤り (ファイル名なし、オプション、値)\r\n"
    "  3                     q か Esc で中止した\r\n"
    "  130                   Ctrl-C で終了した\r\n";
const std::string VersionText = "QEL%s バージョン %s\r\n";
const std::string UnknownOptionText = "不明なオプションです。[%s]\r\n";
const std::string MissingValueText = "オプションの値がありません。[%s]\r\n";
const std::string BadOptionValueText = "オプションの指定が異常です。[%s %s]\r\n";
const std::string TooLargeText = "ファイルが大きすぎてMSXのメモリに入りません\r\n";
const std::string WavCreateFailedText = "WAVファイルを作れません。[%s]\r\n(%d):\r\n";
const std::string WavWriteFailedText = "WAVファイルへの書き込みが途中で失敗しました。[%s]\r\n(%d):\r\n";
const std::string WavIsInputText = "出力先が入力ファイルと同じです。[%s]\r\n";
const std::string TsxVersionText = "TSXイメージの版%u.%02uには対応していません\r\n";
const std::string TsxCutShortText =
    "TSXイメージのブロック%u(ID %02X)がファイルの終わりで切れています。その前までを再生します\r\n";
const std::string TsxNoLengthText =
    "TSXイメージのブロック%u(ID %02X)は長さのわからない種類です。その前までを再生します\r\n";
const std::string TsxOverLimitText =
    "TSXイメージがブロック%uで再生できる限度(繰り返しを含めて%u時間)を越えます。"
    "その前までを再生します\r\n";
const std::string TsxSkippedText =
    "TSXイメージの再生できないブロック%u個を飛ばします(最初はブロック%u、ID %02X)\r\n";
const std::string TsxEndlessLoopText =
    "TSXイメージのブロック%uのループに終わりがありません。一度だけ再生します\r\n";
const std::string TsxNothingText = "TSXイメージに再生する信号がありません\r\n";

const std::string StoppedByUserText = "ユーザーの操作で再生を中止しました\r\n";
const std::string SoundGapText =
    "音が途切れたので再生を止めました(%u:%02u付近)。もう一度再生してください\r\n";

struct CatalogueCase {
  const char* name;
  const char* text;      // the catalogue's bytes
  std::string readable;  // what they must say
};

const CatalogueCase Catalogue[] = {
    {"Banner", Banner, "QEL%s" + BannerTail},
    {"MsgUsage", MsgUsage, UsageText},
    {"MsgBadVolume", MsgBadVolume, BadVolumeText},
    {"MsgBadRate", MsgBadRate, BadRateText},
    {"MsgFileOpenFailed", MsgFileOpenFailed, FileOpenFailedText},
    {"MsgDeviceOpenFailed", MsgDeviceOpenFailed, DeviceOpenFailedText},
    {"MsgDeviceFailed", MsgDeviceFailed, DeviceFailedText},
    {"MsgHelp", MsgHelp, HelpText},
    {"MsgVersion", MsgVersion, VersionText},
    {"MsgUnknownOption", MsgUnknownOption, UnknownOptionText},
    {"MsgMissingValue", MsgMissingValue, MissingValueText},
    {"MsgBadOptionValue", MsgBadOptionValue, BadOptionValueText},
    {"MsgTooLarge", MsgTooLarge, TooLargeText},
    {"MsgWavCreateFailed", MsgWavCreateFailed, WavCreateFailedText},
    {"MsgWavWriteFailed", MsgWavWriteFailed, WavWriteFailedText},
    {"MsgWavIsInput", MsgWavIsInput, WavIsInputText},
    {"MsgTsxVersion", MsgTsxVersion, TsxVersionText},
    {"MsgTsxCutShort", MsgTsxCutShort, TsxCutShortText},
    {"MsgTsxNoLength", MsgTsxNoLength, TsxNoLengthText},
    {"MsgTsxOverLimit", MsgTsxOverLimit, TsxOverLimitText},
    {"MsgTsxSkipped", MsgTsxSkipped, TsxSkippedText},
    {"MsgTsxEndlessLoop", MsgTsxEndlessLoop, TsxEndlessLoopText},
    {"MsgTsxNothing", MsgTsxNothing, TsxNothingText},
    {"MsgStoppedByUser", MsgStoppedByUser, StoppedByUserText},
    {"MsgSoundGap", MsgSoundGap, SoundGapText},
};

// Code page 932 bytes of a UTF-8 text, by the system's own converter.
std::string ToCodePage932(const std::string& utf8) {
  iconv_t converter = iconv_open("CP932", "UTF-8");
  EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
  std::string input = utf8;
  std::string output(input.size() * 2, '\0');
  char* in = input.data();
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  EXPECT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1));
  iconv_close(converter);
  output.resize(output.size() - outLeft);
  return output;
}

TEST(Catalogue, HoldsTheShiftJisBytes) {
  for (const CatalogueCase& c : Catalogue)
    EXPECT_EQ(std::string(c.text), ToCodePage932(c.readable)) << c.name;
}

TEST(Catalogue, EveryLineEndsInOneCrLf) {
  for (const CatalogueCase& c : Catalogue) {
    const std::string text = c.text;
    ASSERT_GE(text.size(), 2u) << c.name;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n") << c.name;
    for (size_t i = 0; i < text.size(); ++i) {
      const bool lineFeedAfterCr = text[i] != '\n' || (i > 0 && text[i - 1] == '\r');
      const bool crBeforeLineFeed =
          text[i] != '\r' || (i + 1 < text.size() && text[i + 1] == '\n');
      EXPECT_TRUE(lineFeedAfterCr && crBeforeLineFeed) << c.name << " at " << i;
    }
  }
}

TEST(ConsoleText, GivesUtf8InTheCLocale) {
  for (const CatalogueCase& c : Catalogue)
    EXPECT_EQ(ConsoleText(c.text), c.readable) << c.name;
}

TEST(ConsoleText, KeepsAsciiAsItIs) {
  // Backslash and tilde: plain Shift-JIS tables would give yen and overline.
  EXPECT_EQ(ConsoleText("a\\b~c %s\r\n"), "a\\b~c %s\r\n");
  EXPECT_EQ(ConsoleText(""), "");
}

TEST(ConsoleText, MarksBytesThatAreNotShiftJis) {
  // 0x81 0x20: a lead byte without a valid trail byte, then a lone lead byte.
  EXPECT_EQ(ConsoleText("x\x81 y\x81"), "x? y?");
}

std::string Printed(void (*print)()) {
  ::testing::internal::CaptureStdout();
  print();
  return ::testing::internal::GetCapturedStdout();
}

struct ModeLines {
  TapeMode mode;
  std::string banner;
  std::string usage;
};

const ModeLines ModeCases[] = {
    {Save, "QELSAVE" + BannerTail,
     "使用法:qelSAVE <ファイル名>[,転送速度[,音量]]\r\n"
     "転送速度:1...1200baud 2...2400baud (1200)\r\n音量:0 ... 30 (10)\r\n"},
    {BSave, "QELBSAVE" + BannerTail,
     "使用法:qelBSAVE <ファイル名>[,転送速度[,音量]]\r\n"
     "転送速度:1...1200baud 2...2400baud (1200)\r\n音量:0 ... 30 (10)\r\n"},
    {CSave, "QELCSAVE" + BannerTail,
     "使用法:qelCSAVE <ファイル名>[,転送速度[,音量]]\r\n"
     "転送速度:1...1200baud 2...2400baud (1200)\r\n音量:0 ... 30 (10)\r\n"},
};

TEST(PrintMessage, PrintsBannerAndUsageOfEachMode) {
  for (const ModeLines& c : ModeCases) {
    ::testing::internal::CaptureStdout();
    PrintMessage(Banner, ModeNames[c.mode]);
    PrintMessage(MsgUsage, ModeNames[c.mode]);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.banner + c.usage)
        << ModeNames[c.mode];
  }
}

TEST(PrintMessage, PrintsTheTextsWithoutArguments) {
  EXPECT_EQ(Printed([] { PrintMessage(MsgBadVolume); }), BadVolumeText);
  EXPECT_EQ(Printed([] { PrintMessage(MsgBadRate); }), BadRateText);
  EXPECT_EQ(Printed([] { PrintMessage(MsgDeviceFailed); }), DeviceFailedText);
}

// The help's columns line up on a console: every line within 80 columns
// (a Shift-JIS byte is one column); after the first three, each line is a
// heading (options, exit codes) or an entry under one, whose text starts at
// column 25.
TEST(Catalogue, HelpFitsEightyColumnsAndLinesUp) {
  const std::string help = MsgHelp;
  constexpr size_t Columns = 80, TextColumn = 24, EntriesFrom = 3, Headings = 2;
  size_t start = 0, headings = 0;
  for (int line = 0; start < help.size(); ++line) {
    const size_t end = help.find("\r\n", start);
    ASSERT_NE(end, std::string::npos);
    const std::string text = help.substr(start, end - start);
    EXPECT_LE(text.size(), Columns) << "line " << line;
    if (line >= static_cast<int>(EntriesFrom) && text[0] != ' ') {
      EXPECT_EQ(text.back(), ':') << "line " << line;
      ++headings;
    } else if (line >= static_cast<int>(EntriesFrom)) {
      ASSERT_GT(text.size(), TextColumn) << "line " << line;
      EXPECT_EQ(text.substr(0, 2), "  ") << "line " << line;
      EXPECT_EQ(text[TextColumn - 1], ' ') << "line " << line;
      EXPECT_NE(text[TextColumn], ' ') << "line " << line;
    }
    start = end + 2;
  }
  EXPECT_EQ(headings, Headings);
}

// Messages go where MessageStream points: standard error while standard
// output carries a WAV file.
TEST(PrintMessage, WritesToTheMessageStream) {
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  MessageStream = stderr;
  PrintMessage(MsgUnknownOption, "--x");
  MessageStream = stdout;
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "不明なオプションです。[--x]\r\n");
}

TEST(PrintMessage, PassesArgumentBytesThrough) {
  // A Shift-JIS file name and a stray byte: only the format is converted.
  EXPECT_EQ(Printed([] { PrintMessage(MsgFileOpenFailed, "/m/\x83\x5c\xff.bin", 2); }),
            "指定のファイルを開けません。[/m/\x83\x5c\xff.bin]\r\n(2):\r\n");
  EXPECT_EQ(Printed([] { PrintMessage(MsgFileOpenFailed, "", -5); }),
            "指定のファイルを開けません。[]\r\n(-5):\r\n");
  EXPECT_EQ(Printed([] { PrintMessage(MsgDeviceOpenFailed, "no device"); }),
            "サウンドデバイスを開けません.no device\r\n");
  // A gap at 0:07 and one at 12:34; seconds always in two digits.
  EXPECT_EQ(Printed([] { PrintMessage(MsgSoundGap, 0u, 7u); }),
            "音が途切れたので再生を止めました(0:07付近)。もう一度再生してください\r\n");
  EXPECT_EQ(Printed([] { PrintMessage(MsgSoundGap, 12u, 34u); }),
            "音が途切れたので再生を止めました(12:34付近)。もう一度再生してください\r\n");
}

}  // namespace
