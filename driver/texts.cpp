#include "driver/texts.h"

#include <iterator>

namespace {

struct Entry {
  Text id;
  const char* japanese;
  const char* english;  // plain ASCII
};

// In the order of the ids, which the checks below hold it to.
constexpr Entry Catalogue[] = {
    {Text::Banner, "QEL%s ファイルをMSXのカセット信号として再生します\r\n",
     "QEL%s  plays a file as the MSX cassette signal\r\n"},
    {Text::Usage,
     "使用法:qel%s <ファイル名>[,転送速度[,音量]]\r\n"
     "転送速度:1...1200baud 2...2400baud (1200)\r\n"
     "音量:0 ... 30 (10)\r\n",
     "Usage: qel%s <file>[,rate[,volume]]\r\n"
     "Rate: 1...1200 baud 2...2400 baud (1200)\r\n"
     "Volume: 0 ... 30 (10)\r\n"},
    {Text::BadVolume, "音量の指定が異常です\r\n",
     "The volume is not valid\r\n"},
    {Text::BadRate, "転送速度の指定が異常です\r\n",
     "The rate is not valid\r\n"},
    {Text::FileOpenFailed, "指定のファイルを開けません。[%s]\r\n(%d):\r\n",
     "Cannot open the file. [%s]\r\n(%d):\r\n"},
    {Text::DeviceOpenFailed, "サウンドデバイスを開けません.%s\r\n",
     "Cannot open the sound device. %s\r\n"},
    {Text::DeviceFailed, "サウンドデバイスへの出力が途中で止まりました\r\n",
     "The sound output stopped in the middle of the play\r\n"},
    {Text::TooLarge, "ファイルが大きすぎてMSXのメモリに入りません\r\n",
     "The file is too large for an MSX's memory\r\n"},
    {Text::TsxVersion, "TSXイメージの版%u.%02uには対応していません\r\n",
     "TSX image version %u.%02u is not supported\r\n"},
    {Text::TsxCutShort,
     "TSXイメージのブロック%u(ID %02X)がファイルの終わりで切れています。"
     "その前までを再生します\r\n",
     "Block %u (ID %02X) of the TSX image is cut short by the end of the file. "
     "Playing what comes before it\r\n"},
    {Text::TsxNoLength,
     "TSXイメージのブロック%u(ID %02X)は長さのわからない種類です。その前までを再生します\r\n",
     "Block %u (ID %02X) of the TSX image is of a kind whose length is unknown. "
     "Playing what comes before it\r\n"},
    {Text::TsxOverLimit,
     "TSXイメージがブロック%uで再生できる限度(繰り返しを含めて%u時間)を越えます。"
     "その前までを再生します\r\n",
     "The TSX image goes beyond what can be played (%u hours with its loops) "
     "at block %u. Playing what comes before it\r\n"},
    {Text::TsxSkipped,
     "TSXイメージの再生できないブロック%u個を飛ばします(最初はブロック%u、ID %02X)\r\n",
     "Skipping %u blocks of the TSX image that cannot be played "
     "(the first is block %u, ID %02X)\r\n"},
    {Text::TsxEndlessLoop,
     "TSXイメージのブロック%uのループに終わりがありません。一度だけ再生します\r\n",
     "The loop at block %u of the TSX image has no end. Playing it once\r\n"},
    {Text::TsxNothing, "TSXイメージに再生する信号がありません\r\n",
     "The TSX image holds no signal to play\r\n"},
    // Every line within 80 columns of a console, each entry's text from
    // column 25 (a kana or kanji is two columns wide).
    {Text::Help,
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
     "  --rom                 ファイルをカートリッジのROMイメージとして再生します\r\n"
     "  --pause 秒            テープイメージの2つ目以降の各ファイルの前の無音 (2)\r\n"
     "  --help                この説明を表示します\r\n"
     "  --version             バージョンを表示します\r\n"
     "  --                    オプションの終わり (-で始まるファイル名の前に)\r\n"
     "終了コード:\r\n"
     "  0                     再生を終えた (WAVの書き出し、--help なども)\r\n"
     "  1                     再生できなかった (ファイル、デバイス、音の途切れ、WAV)\r\n"
     "  2                     コマンドラインの誤り (ファイル名なし、オプション、値)\r\n"
     "  3                     q か Esc で中止した\r\n"
     "  130                   Ctrl-C で終了した\r\n",
     "Usage: qel%s [options] <file> [rate [volume]]\r\n"
     "Rate: 1...1200 baud 2...2400 baud 150...9600 (1200)\r\n"
     "Volume: 0 ... 30 (10)\r\n"
     "Options:\r\n"
     "  -o, --wav OUT         write a WAV file, do not play (-: standard output)\r\n"
     "  --sample-rate HZ      the WAV rate 48000,44100,32000,16000,8000 (48000)\r\n"
     "  --device NAME         the sound device to play on\r\n"
     "                        (Linux: ALSA PCM name, Windows: number or name's start)\r\n"
     "  --list-devices        list the sound devices to choose from\r\n"
     "  --invert              invert the signal's polarity\r\n"
     "  --rom                 play the file as a cartridge ROM image\r\n"
     "  --pause SECONDS       silence before each later file of a tape image (2)\r\n"
     "  --help                show this help\r\n"
     "  --version             show the version\r\n"
     "  --                    end of options (before a file name that starts with -)\r\n"
     "Exit status:\r\n"
     "  0                     played to the end (also: WAV written, --help, ...)\r\n"
     "  1                     could not play (file, device, the sound broke off, WAV)\r\n"
     "  2                     a fault in the command line (no file, option, value)\r\n"
     "  3                     stopped with q or Esc\r\n"
     "  130                   ended by Ctrl-C\r\n"},
    {Text::Version, "QEL%s バージョン %s\r\n",
     "QEL%s version %s\r\n"},
    {Text::UnknownOption, "不明なオプションです。[%s]\r\n",
     "Unknown option. [%s]\r\n"},
    {Text::MissingValue, "オプションの値がありません。[%s]\r\n",
     "The option has no value. [%s]\r\n"},
    {Text::BadOptionValue, "オプションの指定が異常です。[%s %s]\r\n",
     "The option's value is not valid. [%s %s]\r\n"},
    {Text::WavCreateFailed, "WAVファイルを作れません。[%s]\r\n(%d):\r\n",
     "Cannot create the WAV file. [%s]\r\n(%d):\r\n"},
    {Text::WavWriteFailed, "WAVファイルへの書き込みが途中で失敗しました。[%s]\r\n(%d):\r\n",
     "Writing the WAV file failed part way. [%s]\r\n(%d):\r\n"},
    {Text::WavIsInput, "出力先が入力ファイルと同じです。[%s]\r\n",
     "The output is the input file itself. [%s]\r\n"},
    {Text::DeviceList, "選べるサウンドデバイス:\r\n",
     "Sound devices to choose from:\r\n"},
    {Text::DeviceListEntry, "  %s\r\n",
     "  %s\r\n"},
    {Text::NoDevices, "サウンドデバイスが見つかりません\r\n",
     "No sound device found\r\n"},
    {Text::StoppedByUser, "ユーザーの操作で再生を中止しました\r\n",
     "Play stopped by the user\r\n"},
    {Text::SoundGap,
     "音が途切れたので再生を止めました(%u:%02u付近)。もう一度再生してください\r\n",
     "The sound broke off, so the play was stopped (near %u:%02u). Play it again\r\n"},
    {Text::RomMapper,
     "32KiBを超えるROMはメガROM(マッパー付き)で、カセットしかないMSXのRAMでは動きません\r\n",
     "A ROM over 32 KiB needs the mapper of its cartridge: it cannot run from the RAM of a "
     "cassette-only MSX\r\n"},
    {Text::RomSize, "ROMイメージは8KiB、16KiBか32KiBでなければなりません\r\n",
     "A ROM image must be of 8, 16 or 32 KiB\r\n"},
    {Text::RomNoHeader, "ROMイメージの先頭に\"AB\"がありません。カートリッジのROMではありません\r\n",
     "The ROM image does not begin with \"AB\": it is no cartridge ROM\r\n"},
};

static_assert(std::size(Catalogue) == TextCount, "every id has its text");

constexpr bool InIdOrder() {
  for (size_t i = 0; i < std::size(Catalogue); ++i) {
    if (static_cast<size_t>(Catalogue[i].id) != i) return false;
  }
  return true;
}
static_assert(InIdOrder(), "the catalogue is indexed by id");

}  // namespace

const char* TextIn(Language language, Text text) {
  const Entry& entry = Catalogue[static_cast<size_t>(text)];
  return language == Language::Japanese ? entry.japanese : entry.english;
}
