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
