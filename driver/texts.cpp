#include "driver/texts.h"

#include <iterator>

namespace {

struct Entry {
  Text id;
  const char* japanese;
};

// In the order of the ids, which the checks below hold it to.
constexpr Entry Catalogue[] = {
    {Text::Banner, "QEL%s ファイルをMSXのカセット信号として再生します\r\n"},
    {Text::Usage,
     "使用法:qel%s <ファイル名>[,転送速度[,音量]]\r\n"
     "転送速度:1...1200baud 2...2400baud (1200)\r\n"
     "音量:0 ... 30 (10)\r\n"},
    {Text::BadVolume, "音量の指定が異常です\r\n"},
    {Text::BadRate, "転送速度の指定が異常です\r\n"},
    {Text::FileOpenFailed, "指定のファイルを開けません。[%s]\r\n(%d):\r\n"},
    {Text::DeviceOpenFailed, "サウンドデバイスを開けません.%s\r\n"},
    {Text::DeviceFailed, "サウンドデバイスへの出力が途中で止まりました\r\n"},
    {Text::TooLarge, "ファイルが大きすぎてMSXのメモリに入りません\r\n"},
    {Text::TsxVersion, "TSXイメージの版%u.%02uには対応していません\r\n"},
    {Text::TsxCutShort,
     "TSXイメージのブロック%u(ID %02X)がファイルの終わりで切れています。"
     "その前までを再生します\r\n"},
    {Text::TsxNoLength,
     "TSXイメージのブロック%u(ID %02X)は長さのわからない種類です。その前までを再生します\r\n"},
    {Text::TsxOverLimit,
     "TSXイメージがブロック%uで再生できる限度(繰り返しを含めて%u時間)を越えます。"
     "その前までを再生します\r\n"},
    {Text::TsxSkipped,
     "TSXイメージの再生できないブロック%u個を飛ばします(最初はブロック%u、ID %02X)\r\n"},
    {Text::TsxEndlessLoop,
     "TSXイメージのブロック%uのループに終わりがありません。一度だけ再生します\r\n"},
    {Text::TsxNothing, "TSXイメージに再生する信号がありません\r\n"},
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
     "  --pause 秒            テープイメージの2つ目以降の各ファイルの前の無音 (2)\r\n"
     "  --help                この説明を表示します\r\n"
     "  --version             バージョンを表示します\r\n"
     "  --                    オプションの終わり (-で始まるファイル名の前に)\r\n"
     "終了コード:\r\n"
     "  0                     再生を終えた (WAVの書き出し、--help なども)\r\n"
     "  1                     再生できなかった (ファイル、デバイス、音の途切れ、WAV)\r\n"
     "  2                     コマンドラインの誤り (ファイル名なし、オプション、値)\r\n"
     "  3                     q か Esc で中止した\r\n"
     "  130                   Ctrl-C で終了した\r\n"},
    {Text::Version, "QEL%s バージョン %s\r\n"},
    {Text::UnknownOption, "不明なオプションです。[%s]\r\n"},
    {Text::MissingValue, "オプションの値がありません。[%s]\r\n"},
    {Text::BadOptionValue, "オプションの指定が異常です。[%s %s]\r\n"},
    {Text::WavCreateFailed, "WAVファイルを作れません。[%s]\r\n(%d):\r\n"},
    {Text::WavWriteFailed, "WAVファイルへの書き込みが途中で失敗しました。[%s]\r\n(%d):\r\n"},
    {Text::WavIsInput, "出力先が入力ファイルと同じです。[%s]\r\n"},
    {Text::DeviceList, "選べるサウンドデバイス:\r\n"},
    {Text::DeviceListEntry, "  %s\r\n"},
    {Text::NoDevices, "サウンドデバイスが見つかりません\r\n"},
    {Text::StoppedByUser, "ユーザーの操作で再生を中止しました\r\n"},
    {Text::SoundGap,
     "音が途切れたので再生を止めました(%u:%02u付近)。もう一度再生してください\r\n"},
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

const char* JapaneseText(Text text) { return Catalogue[static_cast<size_t>(text)].japanese; }
