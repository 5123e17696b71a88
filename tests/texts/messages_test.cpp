#include "texts/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string>

#include "cli/program_mode.h"
#include "texts/console_encoding.h"
#include "texts/texts.h"

namespace {

// The console's encoding reads the locale when it is made: fix it to C for
// this whole test program before any test runs, so that the texts come out
// in UTF-8, and in Japanese where the program chooses its language (LANGUAGE
// would win over LC_ALL).
class CLocale : public ::testing::Environment {
 public:
  void SetUp() override {
    setenv("LC_ALL", "C", 1);
    unsetenv("LANGUAGE");
  }
};
const ::testing::Environment* const ForcedLocale = ::testing::AddGlobalTestEnvironment(new CLocale);

// The code page of a Japanese Windows console, by its iconv name.
const char ShiftJis[] = "CP932";

Text TextAt(size_t index) { return static_cast<Text>(index); }

// A few texts as a Japanese console must receive them, written out from the
// JIS X 0208 table in Shift-JIS (kana, kanji, the ideographic full stop and
// comma, the long vowel mark), with the ASCII among them as it stands.
struct ShiftJisCase {
  Text text;
  std::string bytes;
};

const ShiftJisCase ShiftJisCases[] = {
    // "QEL%s ファイルをMSXのカセット信号として再生します"
    {Text::Banner,
     "QEL%s \x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0MSX\x82\xcc\x83\x4a\x83\x5a\x83\x62\x83\x67"
     "\x90\x4d\x8d\x86\x82\xc6\x82\xb5\x82\xc4\x8d\xc4\x90\xb6\x82\xb5\x82\xdc\x82\xb7\n"},
    // "音量の指定が異常です"
    {Text::BadVolume,
     "\x89\xb9\x97\xca\x82\xcc\x8e\x77\x92\xe8\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82\xb7\n"},
    // "指定のファイルを開けません。[%s]" and the system's code
    {Text::FileOpenFailed,
     "\x8e\x77\x92\xe8\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8a\x4a\x82\xaf\x82\xdc"
     "\x82\xb9\x82\xf1\x81\x42[%s]\n(%d):\n"},
    // "TSXイメージの再生できないブロック%u個を飛ばします(最初はブロック%u、ID %02X)"
    {Text::TsxSkipped,
     "TSX\x83\x43\x83\x81\x81\x5b\x83\x57\x82\xcc\x8d\xc4\x90\xb6\x82\xc5\x82\xab\x82\xc8\x82\xa2"
     "\x83\x75\x83\x8d\x83\x62\x83\x4e%u\x8c\xc2\x82\xf0\x94\xf2\x82\xce\x82\xb5\x82\xdc\x82\xb7("
     "\x8d\xc5\x8f\x89\x82\xcd\x83\x75\x83\x8d\x83\x62\x83\x4e%u\x81\x41ID %02X)\n"},
    // "QEL%s バージョン %s"
    {Text::Version, "QEL%s \x83\x6f\x81\x5b\x83\x57\x83\x87\x83\x93 %s\n"},
    // ASCII alone
    {Text::DeviceListEntry, "  %s\n"},
};

TEST(Catalogue, GivesAJapaneseConsoleItsShiftJis) {
  const ConsoleEncoding encoding(ShiftJis);
  for (const ShiftJisCase& c : ShiftJisCases) {
    EXPECT_EQ(encoding.Encode(TextIn(Language::Japanese, c.text)), c.bytes)
        << static_cast<int>(c.text);
  }
}

// Every text converts whole: no character of the catalogue is missing from
// code page 932 (it would come out as '?'), and the line ends stay.
TEST(Catalogue, HasNothingShiftJisLacks) {
  const ConsoleEncoding encoding(ShiftJis);
  for (size_t i = 0; i < TextCount; ++i) {
    const std::string text = TextIn(Language::Japanese, TextAt(i));
    const std::string converted = encoding.Encode(text);
    EXPECT_EQ(converted.find('?'), std::string::npos) << i;
    EXPECT_EQ(converted.back(), '\n') << i;
  }
}

constexpr Language Languages[] = {Language::Japanese, Language::English};

// The catalogue holds LF alone; the printer gives each platform its line end.
TEST(Catalogue, EveryLineEndsInLfAlone) {
  for (const Language language : Languages) {
    for (size_t index = 0; index < TextCount; ++index) {
      const std::string text = TextIn(language, TextAt(index));
      ASSERT_FALSE(text.empty()) << index;
      EXPECT_EQ(text.back(), '\n') << index;
      EXPECT_EQ(text.find('\r'), std::string::npos) << index;
    }
  }
}

// What the user asked for goes to standard output, where a script reads it;
// every error and warning to standard error.
TEST(Catalogue, SendsOnlyWhatWasAskedForToTheOutput) {
  const Text asked[] = {Text::Banner,          Text::Help,       Text::Version,  Text::DeviceList,
                        Text::DeviceListEntry, Text::CasWritten, Text::AllClean, Text::Extracted};
  auto within = [](size_t index, Text first, Text last) {
    return index >= static_cast<size_t>(first) && index <= static_cast<size_t>(last);
  };
  for (size_t index = 0; index < TextCount; ++index) {
    // The pieces of --list's rows and of a recording's table are asked for too.
    const bool listPiece = within(index, Text::ListHeading, Text::BlockOther) ||
                           within(index, Text::FoundHeading, Text::ProblemTextEnd);
    const bool isAsked = listPiece || std::find(std::begin(asked), std::end(asked),
                                                TextAt(index)) != std::end(asked);
    EXPECT_EQ(StreamOf(TextAt(index)), isAsked ? Stream::Output : Stream::Failure) << index;
  }
}

// The printf conversions of a text, in order: both languages take the same
// arguments, or a printer would read the wrong ones.
static std::string Conversions(const std::string& text) {
  std::string found;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') continue;
    const size_t end = text.find_first_of("sduXx%", i + 1);
    found += text.substr(i, end - i + 1) + ' ';
    i = end;
  }
  return found;
}

TEST(Catalogue, EnglishTakesTheSameArgumentsInPlainAscii) {
  for (size_t index = 0; index < TextCount; ++index) {
    const std::string english = TextIn(Language::English, TextAt(index));
    EXPECT_EQ(Conversions(english), Conversions(TextIn(Language::Japanese, TextAt(index))))
        << index;
    for (const char c : english) EXPECT_LT(static_cast<unsigned char>(c), 0x80u) << index;
  }
}

// The help's columns line up on a console: every line within 80 columns
// (a Shift-JIS byte is one column); after the first three, each line is a
// heading (options, saving from the MSX, exit codes) or an entry under one, whose text starts at
// column 25.
TEST(Catalogue, HelpFitsEightyColumnsAndLinesUp) {
  for (const Language language : Languages) {
    const std::string help = ConsoleEncoding(ShiftJis).Encode(TextIn(language, Text::Help));
    constexpr size_t Columns = 80, TextColumn = 24, EntriesFrom = 3, Headings = 3;
    size_t start = 0, headings = 0;
    for (int line = 0; start < help.size(); ++line) {
      const size_t end = help.find('\n', start);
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
      start = end + 1;
    }
    EXPECT_EQ(headings, Headings);
  }
}

// The C locale's ASCII has no Japanese: the texts go out in UTF-8 as the
// catalogue holds them, not as question marks.
TEST(ConsoleEncoding, GivesUtf8InTheCLocale) {
  const ConsoleEncoding encoding;
  for (size_t i = 0; i < TextCount; ++i)
    EXPECT_EQ(encoding.Encode(TextIn(Language::Japanese, TextAt(i))),
              TextIn(Language::Japanese, TextAt(i)))
        << i;
}

TEST(ConsoleEncoding, KeepsAsciiAsItIs) {
  // Backslash and tilde: plain Shift-JIS tables would give yen and overline.
  for (const char* codeset : {ShiftJis, "UTF-8"}) {
    const ConsoleEncoding encoding(codeset);
    EXPECT_EQ(encoding.Encode("a\\b~c %s\r\n"), "a\\b~c %s\r\n") << codeset;
    EXPECT_EQ(encoding.Encode(""), "") << codeset;
  }
}

TEST(ConsoleEncoding, MarksBytesThatAreNotUtf8) {
  // 0xE3 0x20: a lead byte without its continuation, then a lone lead byte.
  EXPECT_EQ(ConsoleEncoding(ShiftJis).Encode("x\xe3 y\xe3"), "x? y?");
  EXPECT_EQ(ConsoleEncoding().Encode("x\xe3 y\xe3"), "x? y?");
}

// What a printer with both kinds of text on standard output (in the C
// locale, or in Shift-JIS) prints.
template <typename Print>
std::string Printed(Print print, const char* codeset = nullptr,
                    Language language = Language::Japanese) {
  const ConsoleEncoding encoding = codeset ? ConsoleEncoding(codeset) : ConsoleEncoding();
  const MessagePrinter printer({stdout, stdout}, encoding, language);
  ::testing::internal::CaptureStdout();
  print(printer);
  return ::testing::internal::GetCapturedStdout();
}

const std::string BannerTail = " ファイルをMSXのカセット信号として再生します\n";
const std::string EnglishBannerTail = ": plays a file to an MSX as its cassette tape signal\n";

struct ModeLines {
  TapeMode mode;
  Language language;
  std::string banner;
  std::string usage;
};

const ModeLines ModeCases[] = {
    {Save, Language::Japanese, "QELSAVE" + BannerTail,
     "使用法:qelsave [オプション] <ファイル名> [転送速度 [音量]]\n"
     "転送速度:1...1200baud 2...2400baud 150...9600 (1200)  音量:0 ... 30 (10)\n"
     "オプションなどの説明は --help で表示します\n"},
    {BSave, Language::Japanese, "QELBSAVE" + BannerTail,
     "使用法:qelbsave [オプション] <ファイル名> [転送速度 [音量]]\n"
     "転送速度:1...1200baud 2...2400baud 150...9600 (1200)  音量:0 ... 30 (10)\n"
     "オプションなどの説明は --help で表示します\n"},
    {CSave, Language::Japanese, "QELCSAVE" + BannerTail,
     "使用法:qelcsave [オプション] <ファイル名> [転送速度 [音量]]\n"
     "転送速度:1...1200baud 2...2400baud 150...9600 (1200)  音量:0 ... 30 (10)\n"
     "オプションなどの説明は --help で表示します\n"},
    {CSave, Language::English, "QELCSAVE" + EnglishBannerTail,
     "Usage: qelcsave [OPTIONS] FILE [RATE [VOLUME]]\n"
     "RATE: 1 (1200 baud), 2 (2400 baud) or 150...9600 (1200)  VOLUME: 0...30 (10)\n"
     "Try --help for the options and more\n"},
};

// The banner names the mode, the usage the command that runs it.
TEST(MessagePrinter, PrintsBannerAndUsageOfEachMode) {
  for (const ModeLines& c : ModeCases) {
    const std::string printed = Printed(
        [&c](const MessagePrinter& printer) {
          printer.Print(Text::Banner, ModeName(c.mode));
          printer.Print(Text::Usage, CommandName(c.mode));
        },
        nullptr, c.language);
    EXPECT_EQ(printed, c.banner + c.usage) << ModeName(c.mode) << static_cast<int>(c.language);
  }
}

TEST(MessagePrinter, PrintsTheTextsWithoutArguments) {
  EXPECT_EQ(Printed([](const MessagePrinter& p) { p.Print(Text::BadVolume); }),
            "音量の指定が異常です\n");
  EXPECT_EQ(Printed([](const MessagePrinter& p) { p.Print(Text::BadRate); }),
            "転送速度の指定が異常です\n");
  EXPECT_EQ(Printed([](const MessagePrinter& p) { p.Print(Text::DeviceFailed); }),
            "サウンドデバイスへの出力が途中で止まりました\n");
  EXPECT_EQ(
      Printed([](const MessagePrinter& p) { p.Print(Text::BadRate); }, nullptr, Language::English),
      "The rate is not valid\n");
}

// Each text goes to the stream of its kind: the banner to standard output,
// a fault to standard error; both to standard error while standard output
// carries a WAV file.
TEST(MessagePrinter, WritesEachKindToItsStream) {
  const ConsoleEncoding encoding;
  struct StreamCase {
    TextStreams streams;
    std::string out;
    std::string err;
  };
  const std::string banner = "QELCSAVE" + BannerTail;
  const std::string fault = "不明なオプションです。[--x]\n";
  const StreamCase cases[] = {
      {{stdout, stderr}, banner, fault},
      {{stderr, stderr}, "", banner + fault},
  };
  for (const StreamCase& c : cases) {
    const MessagePrinter printer(c.streams, encoding, Language::Japanese);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    printer.Print(Text::Banner, "CSAVE");
    printer.Print(Text::UnknownOption, "--x");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
  }
}

// Every LF becomes the line end, and nothing else changes.
TEST(WithLineEnds, ReplacesEachLineFeed) {
  struct EndCase {
    const char* text;
    const char* lineEnd;
    const char* ended;
  };
  const EndCase cases[] = {
      {"a\n", "\r\n", "a\r\n"},
      {"a\nb\n\n", "\r\n", "a\r\nb\r\n\r\n"},  // several, and an empty line
      {"a\nb\n", "\n", "a\nb\n"},              // POSIX: as it stands
      {"%s\n(%d):\n", "\r\n", "%s\r\n(%d):\r\n"},
      {"no end", "\r\n", "no end"},
      {"", "\r\n", ""},
  };
  for (const EndCase& c : cases) EXPECT_EQ(WithLineEnds(c.text, c.lineEnd), c.ended) << c.text;
}

// LF here, and CR LF where Windows writes them (its standard streams in
// binary mode add no CR of their own); the arguments keep their bytes.
TEST(MessagePrinter, EndsTheLinesAsThePlatformDoes) {
  EXPECT_EQ(ConsoleLineEnd(), "\n");
  const ConsoleEncoding encoding;
  const MessagePrinter windows({stdout, stdout}, encoding, Language::English, "\r\n");
  ::testing::internal::CaptureStdout();
  windows.Print(Text::FileOpenFailed, "a\nb", 2);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Cannot open the file [a\nb]\r\n(2):\r\n");
  EXPECT_EQ(Printed([](const MessagePrinter& p) { p.Print(Text::FileOpenFailed, "a", 2); }, nullptr,
                    Language::English),
            "Cannot open the file [a]\n(2):\n");
}

TEST(MessagePrinter, PassesArgumentBytesThrough) {
  // A Shift-JIS file name and a stray byte: only the format is converted.
  EXPECT_EQ(Printed([](const MessagePrinter& p) {
              p.Print(Text::FileOpenFailed, "/m/\x83\x5c\xff.bin", 2);
            }),
            "指定のファイルを開けません。[/m/\x83\x5c\xff.bin]\n(2):\n");
  EXPECT_EQ(Printed([](const MessagePrinter& p) { p.Print(Text::FileOpenFailed, "", -5); }),
            "指定のファイルを開けません。[]\n(-5):\n");
  EXPECT_EQ(Printed([](const MessagePrinter& p) { p.Print(Text::DeviceOpenFailed, "no device"); }),
            "サウンドデバイスを開けません.no device\n");
  // A gap at 0:07 and one at 12:34; seconds always in two digits; the file
  // and the --start that plays it again.
  EXPECT_EQ(
      Printed([](const MessagePrinter& p) { p.Print(Text::SoundGap, 0u, 7u, 1u, "hello.", 1u); }),
      "音が途切れたので再生を止めました(0:07付近、ファイル1 [hello.])。"
      "もう一度再生してください(--start 1 でこのファイルから)\n");
  EXPECT_EQ(
      Printed([](const MessagePrinter& p) { p.Print(Text::SoundGap, 12u, 34u, 2u, "AB    ", 9u); }),
      "音が途切れたので再生を止めました(12:34付近、ファイル2 [AB    ])。"
      "もう一度再生してください(--start 9 でこのファイルから)\n");
  EXPECT_EQ(
      Printed([](const MessagePrinter& p) { p.Print(Text::SoundGap, 12u, 34u, 2u, "AB    ", 9u); },
              nullptr, Language::English),
      "The sound broke off near 12:34 in file 2 [AB    ], so playing was stopped. "
      "Play it again from that file with --start 9\n");
  // The same to a Japanese console: the format in Shift-JIS, the name's
  // bytes as they came (here a UTF-8 name).
  EXPECT_EQ(
      Printed([](const MessagePrinter& p) { p.Print(Text::FileOpenFailed, "/m/日本.bin", 2); },
              ShiftJis),
      "\x8e\x77\x92\xe8\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xf0\x8a\x4a\x82\xaf\x82\xdc"
      "\x82\xb9\x82\xf1\x81\x42[/m/日本.bin]\n(2):\n");
}

// The English that reads each argument in its place: a TSX image's limit
// names the block first, then the hours, as the Japanese does.
TEST(MessagePrinter, PutsEachArgumentInItsPlaceInEnglish) {
  EXPECT_EQ(Printed([](const MessagePrinter& p) { p.Print(Text::TsxOverLimit, 12u, 3u); }, nullptr,
                    Language::English),
            "At block 12 the TSX image goes beyond what can be played (3 hours, loops included); "
            "playing the blocks before it\n");
  EXPECT_EQ(
      Printed([](const MessagePrinter& p) { p.Print(Text::TsxSkipped, 3u, 2u, 0x19u); }, nullptr,
              Language::English),
      "Skipping 3 blocks of the TSX image that cannot be played (the first: block 2, ID 19)\n");
}

}  // namespace
