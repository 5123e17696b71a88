/*
 * Holds the wording of the program's messages in Japanese and English, one row to an id, and
 * answers two questions about an id: which stream it goes to and how it reads in a language. Both
 * answers are array lookups with the id's number as the index, so the order of the rows carries
 * meaning, and two compile-time checks hold it to the ids. What comes out is still a UTF-8 printf
 * format with LF line ends. MessagePrinter::Print converts it and then fills in the arguments,
 * while MadeText fills them in first and PrintMade converts the result.
 */
#include "texts/texts.h"

#include <iterator>

namespace {

// A row of the catalogue. Its members are an id, a stream and two pointers to literals, so the
// whole table is a compile-time constant that the checks below can read; a member that had to be
// built at run time would break both static_asserts. The rows are filled by position: a new member
// in the middle shifts the meaning of the values after it, and a row that leaves out its last text
// still compiles, with a null pointer in its place.
struct Entry {
  // Plays no part in a lookup, which goes by position alone. It is there for InIdOrder to compare
  // with the row's index, and it lets a reader find a text by its name.
  Text id;
  // One stream serves both languages. Failure covers more than errors: the key hints (PlayKeys),
  // the recording instructions (RecordHowTo) and PressAnyKey have it too, and Usage is Failure
  // while Help is Output. Print acts on this value; a text built with MadeText goes to the stream
  // its caller hands to PrintMade, whatever stands here.
  Stream stream;
  // A kana or kanji here takes three bytes but two columns, and a printf width counts bytes, so
  // the words inside the list rows are padded with literal spaces, by columns: "機械語" is 6 and 3
  // spaces, "アスキー" 8 and 1, "BASIC" 5 and 4, each 9 before the size. The text still works as a
  // format once it is in code page 932: the second byte of a character there is 40h or above, so
  // none is taken for a '%' (25h).
  const char* japanese;
  // Must take the same arguments as the Japanese text, in the same order and of the same types,
  // because a caller passes one argument list whichever language is chosen. NoSuchChannel has %u,
  // %s, %u in both: the channel, the recording, its number of channels. The formats use no
  // numbered arguments, so a sentence whose natural word order differs has to be reworded. The
  // sizes in the lists are %8llu and need an unsigned long long from the caller, since nothing
  // converts a variadic argument to the type its format names.
  const char* english;  // plain ASCII
};

// Short names for the catalogue's column of streams.
constexpr Stream Output = Stream::Output;
// The unnamed namespace keeps both short names inside this source file, so this one does not meet
// the size_t constant Failure of texts/console_encoding_posix.cpp, which sits in an unnamed
// namespace of its own. They have to stand before the table, whose rows use them.
constexpr Stream Failure = Stream::Failure;

// In the order of the ids, which the checks below hold it to.
constexpr Entry Catalogue[] = {
    {Text::Banner, Output, "QEL%s ファイルをMSXのカセット信号として再生します\n",
     "QEL%s: plays a file to an MSX as its cassette tape signal\n"},
    {Text::Usage, Failure,
     "使用法:%s [オプション] <ファイル名> [転送速度 [音量]]\n"
     "転送速度:1...1200baud 2...2400baud 150...9600 (1200)  音量:0 ... 30 (10)\n"
     "オプションなどの説明は --help で表示します\n",
     "Usage: %s [OPTIONS] FILE [RATE [VOLUME]]\n"
     "RATE: 1 (1200 baud), 2 (2400 baud) or 150...9600 (1200)  VOLUME: 0...30 (10)\n"
     "Try --help for the options and more\n"},
    {Text::BadVolume, Failure, "音量の指定が異常です\n", "The volume is not valid\n"},
    {Text::BadRate, Failure, "転送速度の指定が異常です\n", "The rate is not valid\n"},
    {Text::FileOpenFailed, Failure, "指定のファイルを開けません。[%s]\n(%d):\n",
     "Cannot open the file [%s]\n(%d):\n"},
    {Text::DeviceOpenFailed, Failure, "サウンドデバイスを開けません.%s\n",
     "Cannot open the sound device: %s\n"},
    {Text::DeviceFailed, Failure, "サウンドデバイスへの出力が途中で止まりました\n",
     "The sound device stopped in the middle of the play\n"},
    {Text::TooLarge, Failure, "ファイルが大きすぎてMSXのメモリに入りません\n",
     "The file is too large to fit in an MSX's memory\n"},
    {Text::TsxVersion, Failure, "TSXイメージの版%u.%02uには対応していません\n",
     "TSX image version %u.%02u is not supported\n"},
    {Text::TsxCutShort, Failure,
     "TSXイメージのブロック%u(ID %02X)がファイルの終わりで切れています。"
     "その前までを再生します\n",
     "Block %u (ID %02X) of the TSX image is cut off by the end of the file; "
     "playing the blocks before it\n"},
    {Text::TsxNoLength, Failure,
     "TSXイメージのブロック%u(ID %02X)は長さのわからない種類です。その前までを再生します\n",
     "Block %u (ID %02X) of the TSX image is of a kind whose length is unknown; "
     "playing the blocks before it\n"},
    {Text::TsxOverLimit, Failure,
     "TSXイメージがブロック%uで再生できる限度(繰り返しを含めて%u時間)を越えます。"
     "その前までを再生します\n",
     "At block %u the TSX image goes beyond what can be played (%u hours, loops "
     "included); playing the blocks before it\n"},
    {Text::TsxSkipped, Failure,
     "TSXイメージの再生できないブロック%u個を飛ばします(最初はブロック%u、ID %02X)\n",
     "Skipping %u blocks of the TSX image that cannot be played "
     "(the first: block %u, ID %02X)\n"},
    {Text::TsxEndlessLoop, Failure,
     "TSXイメージのブロック%uのループに終わりがありません。一度だけ再生します\n",
     "The loop at block %u of the TSX image has no end; playing it once\n"},
    {Text::TsxNothing, Failure, "TSXイメージに再生する信号がありません\n",
     "The TSX image holds no signal to play\n"},
    // Every line within 80 columns of a console, each entry's text from
    // column 25 (a kana or kanji is two columns wide).
    {Text::Help, Output,
     "使用法:%s [オプション] <ファイル名> [転送速度 [音量]]\n"
     "転送速度:1...1200baud 2...2400baud 150...9600 (1200)\n"
     "音量:0 ... 30 (10)\n"
     "オプション:\n"
     "  -o, --wav 出力先      再生せずWAVファイルに書き出します (-:標準出力)\n"
     "  --sample-rate 周波数  WAVの周波数 48000,44100,32000,16000,8000 (48000)\n"
     "  --device 名前         出力先のサウンドデバイス\n"
     "                        (Linux:ALSAのPCM名 Windows:番号か名前の先頭)\n"
     "  --list                テープの中身とMSXで入力するコマンドを表示します\n"
     "  --list-devices        選べるサウンドデバイスの一覧を表示します\n"
     "  --invert              信号の極性を反転します\n"
     "  --rom                 ファイルをカートリッジのROMイメージとして再生します\n"
     "  --pause 秒            テープイメージの2つ目以降の各ファイルの前の無音 (2)\n"
     "  --start 番号          その番号のファイル (TSXはブロック) から再生します\n"
     "  --turbo [速度]        ROMと機械語を高速で再生します 4000...10000 (6000)\n"
     "  --check               MSXで配線・音量・速度を調べるテープ (ファイルなし)\n"
     "  --volume 音量         音量 (ファイル名のあとの音量が優先)\n"
     "MSXからのセーブ:\n"
     "  --record 出力.cas     サウンド入力から録音してCASイメージにします\n"
     "  --decode 録音         録音ファイル (WAVなど) を読みCASイメージにします\n"
     "  --extract フォルダ    見つけたファイルもフォルダに書き出します (.BASなど)\n"
     "  --force               すでにあるCASイメージやファイルを置き換えます\n"
     "  --record-silence 秒   最後のブロックのあとこの無音で録音を終えます (5)\n"
     "  --channel 番号        録音ファイルの読むチャンネル (全部読み一番よいもの)\n"
     "  -h, --help            この説明を表示します\n"
     "  -V, --version         バージョンを表示します\n"
     "  --                    オプションの終わり (-で始まるファイル名の前に)\n"
     "終了コード:\n"
     "  0                     再生を終えた (WAVの書き出し、--help なども)\n"
     "  1                     再生できなかった (ファイル、デバイス、音の途切れ、WAV)\n"
     "                        録音では疑いのあるブロックがあるか何も見つからなかった\n"
     "  2                     コマンドラインの誤り (ファイル名なし、オプション、値)\n"
     "  3                     q か Esc で中止した\n"
     "  130                   Ctrl-C で終了した\n",
     "Usage: %s [OPTIONS] FILE [RATE [VOLUME]]\n"
     "RATE: 1 (1200 baud), 2 (2400 baud) or 150...9600 (1200)\n"
     "VOLUME: 0...30 (10)\n"
     "Options:\n"
     "  -o, --wav OUT         write a WAV file, do not play (-: standard output)\n"
     "  --sample-rate HZ      WAV sample rate: 48000,44100,32000,16000,8000 (48000)\n"
     "  --device NAME         the sound device to play on\n"
     "                        (Linux: ALSA PCM name; Windows: number or name's start)\n"
     "  --list                list the tape's files and what to type on the MSX\n"
     "  --list-devices        list the sound devices to choose from\n"
     "  --invert              invert the signal's polarity\n"
     "  --rom                 play the file as a cartridge ROM image\n"
     "  --pause SECONDS       silence before each later file of a tape image (2)\n"
     "  --start N             play from file N (of a TSX image, block N)\n"
     "  --turbo [SPEED]       ROMs and binaries in turbo blocks: 4000...10000 (6000)\n"
     "  --check               play a tape that checks the setup on the MSX (no FILE)\n"
     "  --volume VOLUME       the volume (a VOLUME after FILE wins)\n"
     "Saving from the MSX:\n"
     "  --record OUT.cas      record from the sound input into a CAS image\n"
     "  --decode IN           read the recording IN (WAV, ...) into the CAS image FILE\n"
     "  --extract DIR         also write each file found into DIR (.BAS .BIN .ASC)\n"
     "  --force               replace a CAS image or files that are there already\n"
     "  --record-silence SEC  end a recording after this silence after a block (5)\n"
     "  --channel N           the channel of IN to read (all: the best one is kept)\n"
     "  -h, --help            show this help\n"
     "  -V, --version         show the version\n"
     "  --                    end of the options (before a FILE that starts with -)\n"
     "Exit status:\n"
     "  0                     played to the end (also: WAV written, --help, ...)\n"
     "  1                     could not play (file, device, the sound broke off, WAV)\n"
     "                        or, recording: a block in doubt, or none found\n"
     "  2                     the command line is wrong (no FILE, an option, a value)\n"
     "  3                     stopped with q or Esc\n"
     "  130                   ended by Ctrl-C\n"},
    {Text::Version, Output, "QEL%s バージョン %s\n", "QEL%s version %s\n"},
    {Text::UnknownOption, Failure, "不明なオプションです。[%s]\n", "Unknown option [%s]\n"},
    {Text::MissingValue, Failure, "オプションの値がありません。[%s]\n",
     "The option needs a value [%s]\n"},
    {Text::BadOptionValue, Failure, "オプションの指定が異常です。[%s %s]\n",
     "The option's value is not valid [%s %s]\n"},
    {Text::WavCreateFailed, Failure, "WAVファイルを作れません。[%s]\n(%d):\n",
     "Cannot create the WAV file [%s]\n(%d):\n"},
    {Text::WavWriteFailed, Failure, "WAVファイルへの書き込みが途中で失敗しました。[%s]\n(%d):\n",
     "Writing the WAV file failed part way through [%s]\n(%d):\n"},
    {Text::WavIsInput, Failure, "出力先が入力ファイルと同じです。[%s]\n",
     "The WAV file would be the input file itself [%s]\n"},
    {Text::DeviceList, Output, "選べるサウンドデバイス:\n", "Sound devices to choose from:\n"},
    {Text::DeviceListEntry, Output, "  %s\n", "  %s\n"},
    {Text::NoDevices, Failure, "サウンドデバイスが見つかりません\n", "No sound device found\n"},
    {Text::StoppedByUser, Failure, "ユーザーの操作で再生を中止しました\n",
     "Playing stopped by the user\n"},
    {Text::SoundGap, Failure,
     "音が途切れたので再生を止めました(%u:%02u付近、ファイル%u [%s])。"
     "もう一度再生してください(--start %u でこのファイルから)\n",
     "The sound broke off near %u:%02u in file %u [%s], so playing was stopped. "
     "Play it again from that file with --start %u\n"},
    {Text::ListHeading, Output,
     "  #  名前      種類       バイト  先頭    終了    実行      位置    長さ\n",
     "  #  Name      Kind        Bytes  Start   End     Exec        At  Length\n"},
    {Text::ListBasic, Output, "%3u  %-8s  BASIC    %8llu                          %6s  %6s\n",
     "%3u  %-8s  BASIC    %8llu                          %6s  %6s\n"},
    {Text::ListBinary, Output, "%3u  %-8s  機械語   %8llu  &H%04X  &H%04X  &H%04X  %6s  %6s\n",
     "%3u  %-8s  binary   %8llu  &H%04X  &H%04X  &H%04X  %6s  %6s\n"},
    {Text::ListBinaryNoAddresses, Output,
     "%3u  %-8s  機械語   %8llu                          %6s  %6s\n",
     "%3u  %-8s  binary   %8llu                          %6s  %6s\n"},
    {Text::ListAscii, Output, "%3u  %-8s  アスキー %8llu                          %6s  %6s\n",
     "%3u  %-8s  ASCII    %8llu                          %6s  %6s\n"},
    {Text::ListOwn, Output, "%3u  %-8s  独自形式 %8llu                          %6s  %6s\n",
     "%3u  %-8s  custom   %8llu                          %6s  %6s\n"},
    {Text::ListImageBlock, Output,
     "%3u  %-8s  ID %02X    %8llu                          %6s  %6s\n",
     "%3u  %-8s  ID %02X    %8llu                          %6s  %6s\n"},
    {Text::ListTurbo, Output, "%3u  %-8s  ターボ   %8llu                          %6s  %6s\n",
     "%3u  %-8s  turbo    %8llu                          %6s  %6s\n"},
    {Text::ListCheckPart, Output, "%3u  %-8s  テスト   %8llu                          %6s  %6s\n",
     "%3u  %-8s  test     %8llu                          %6s  %6s\n"},
    {Text::TypeBasic, Output, "%sMSXで入力: CLOAD のあと RUN\n",
     "%sType on the MSX: CLOAD, then RUN\n"},
    {Text::TypeBinary, Output, "%sMSXで入力: BLOAD\"CAS:\",R\n",
     "%sType on the MSX: BLOAD\"CAS:\",R\n"},
    {Text::TypeBinaryStart, Output, "%sMSXで入力: BLOAD\"CAS:\":DEFUSR=&H%04X:A=USR(0)\n",
     "%sType on the MSX: BLOAD\"CAS:\":DEFUSR=&H%04X:A=USR(0)\n"},
    {Text::TypeAscii, Output, "%sMSXで入力: RUN\"CAS:\" (または LOAD\"CAS:\")\n",
     "%sType on the MSX: RUN\"CAS:\" (or LOAD\"CAS:\")\n"},
    {Text::TypeOwn, Output,
     "%sMSXのファイルヘッダがありません(テープ独自のローダーが読むブロック)\n",
     "%sNo MSX header: blocks that the tape's own loader reads\n"},
    {Text::LaterBasic, Output, "%s普通は前のファイルが読み込む。手動なら: CLOAD のあと RUN\n",
     "%sUsually the file before loads it; else: CLOAD, then RUN\n"},
    {Text::LaterBinary, Output, "%s普通は前のファイルが読み込む。手動なら: BLOAD\"CAS:\",R\n",
     "%sUsually the file before loads it; else: BLOAD\"CAS:\",R\n"},
    {Text::LaterBinaryStart, Output,
     "%s普通は前のファイルが読み込む。手動なら: BLOAD\"CAS:\":DEFUSR=&H%04X:A=USR(0)\n",
     "%sUsually the file before loads it; else: BLOAD\"CAS:\":DEFUSR=&H%04X:A=USR(0)\n"},
    {Text::LaterAscii, Output, "%s普通は前のファイルが読み込む。手動なら: RUN\"CAS:\"\n",
     "%sUsually the file before loads it; else: RUN\"CAS:\"\n"},
    {Text::LaterOwn, Output,
     "%sMSXのファイルヘッダがありません(普通は前のファイルが読むブロック)\n",
     "%sNo MSX header: blocks that the file before usually reads\n"},
    {Text::CheckPartRead, Output, "%sテスト信号: MSXのチェッカーが計ります\n",
     "%sTest signal: the checker on the MSX times it\n"},
    {Text::TurboBlocksRead, Output, "%sターボブロック(%u bit/s): 第1段のローダーが読みます\n",
     "%sTurbo blocks at %u bit/s: the first stage reads them\n"},
    {Text::BlockMsx, Output, "%sブロック%u: ID %02X MSXデータ\n",
     "%sblock %u: ID %02X, MSX data\n"},
    {Text::BlockStandard, Output, "%sブロック%u: ID %02X 標準データ\n",
     "%sblock %u: ID %02X, standard data\n"},
    {Text::BlockTurbo, Output, "%sブロック%u: ID %02X ターボデータ\n",
     "%sblock %u: ID %02X, turbo data\n"},
    {Text::BlockTone, Output, "%sブロック%u: ID %02X トーン\n", "%sblock %u: ID %02X, tone\n"},
    {Text::BlockPulses, Output, "%sブロック%u: ID %02X パルス列\n",
     "%sblock %u: ID %02X, pulse sequence\n"},
    {Text::BlockPureData, Output, "%sブロック%u: ID %02X データのみ\n",
     "%sblock %u: ID %02X, pure data\n"},
    {Text::BlockDirect, Output, "%sブロック%u: ID %02X 直接記録\n",
     "%sblock %u: ID %02X, direct recording\n"},
    {Text::BlockPause, Output, "%sブロック%u: ID %02X 無音\n", "%sblock %u: ID %02X, pause\n"},
    {Text::BlockStop, Output, "%sブロック%u: ID %02X テープの停止\n",
     "%sblock %u: ID %02X, stop of the tape\n"},
    {Text::BlockOther, Output, "%sブロック%u: ID %02X その他\n", "%sblock %u: ID %02X, other\n"},
    {Text::StartPastFiles, Failure, "--start %u のファイルがありません(ファイルは%u個)\n",
     "There is no file %u to start at (the tape has %u)\n"},
    {Text::StartPastBlocks, Failure,
     "--start %u のブロックがありません(音の出る最後のブロックは%u)\n",
     "There is no block %u to start at (the last block that sounds is %u)\n"},
    {Text::PlayKeys, Failure, "スペース 一時停止  q 中止  <- -> ファイル\n",
     "Space pause  q stop  <- -> files\n"},
    {Text::NotCasImage, Failure,
     "ファイル名は.casですが、CASイメージではありません(先頭にブロックの印がありません)\n",
     "The file is named .cas but is no CAS image (it does not begin with the block mark)\n"},
    {Text::NotTsxImage, Failure,
     "ファイル名は.tsxですが、TSXイメージではありません(先頭がZXTape!ではありません)\n",
     "The file is named .tsx but is no TSX image (it does not begin with ZXTape!)\n"},
    {Text::PressAnyKey, Failure, "何かキーを押すと終了します\n", "Press any key to end\n"},
    {Text::RomMapper, Failure,
     "32KiBを超えるROMはメガROM(マッパー付き)で、カセットしかないMSXのRAMでは動きません\n",
     "A ROM over 32 KiB needs the mapper of its cartridge: it cannot run from the RAM of a "
     "cassette-only MSX\n"},
    {Text::RomSize, Failure, "ROMイメージは8KiB、16KiBか32KiBでなければなりません\n",
     "A ROM image must be of 8, 16 or 32 KiB\n"},
    {Text::RomNoHeader, Failure,
     "ROMイメージの先頭に\"AB\"がありません。カートリッジのROMではありません\n",
     "The ROM image does not begin with \"AB\": it is no cartridge ROM\n"},
    {Text::TurboBinaryPlace, Failure,
     "--turbo ではバイナリが8000h〜F000hの間に第1段のローダー(%uバイト)の場所を残し、F37Fhまでに収まらなければなりません。--turbo なしで再生してください\n",
     "Under --turbo a binary must leave room between 8000h and F000h for the first stage (%u bytes) and end by F37Fh; play it without --turbo\n"},
    {Text::TurboRateTooLow, Failure,
     "--turbo %u にはサンプリングレート%uHz以上が必要です。--sample-rate を上げるか、速度を下げてください\n",
     "--turbo %u needs a sample rate of %u Hz or more; give a higher --sample-rate or a lower speed\n"},
    {Text::BadTurboSpeed, Failure, "--turbo の速度の指定が異常です。[%s] 速度は %s のどれかです\n",
     "--turbo: there is no speed [%s]; the speeds are %s\n"},
    {Text::BiosSpeedOnly, Failure,
     "--turbo: このテープはMSX自身のルーチンが読むので、どのMSXも読める最速の%u baudで再生します\n",
     "--turbo: this tape is read by the MSX's own routines; played at %u baud, as fast as every "
     "MSX reads them\n"},
    {Text::CheckTakesNo, Failure, "--check は専用のテープを再生するので、%s は指定できません\n",
     "--check plays a tape of its own: it takes no %s\n"},
    {Text::CheckRateTooLow, Failure,
     "--check にはサンプリングレート%uHz以上が必要です。--sample-rate を上げてください\n",
     "--check needs a sample rate of %u Hz or more; give a higher --sample-rate\n"},
    {Text::RecordHowTo, Failure,
     "サウンド入力から %s に録音します。MSXで CSAVE\"名前\" か BSAVE\"CAS:名前\",先頭,終了 か\n"
     "SAVE\"CAS:名前\" と入力してリターンキーを押してください。q で録音を終えます\n"
     "(最後のブロックのあと%s秒無音が続いても終わります)\n",
     "Recording into %s from the sound input. On the MSX type CSAVE\"NAME\",\n"
     "BSAVE\"CAS:NAME\",start,end or SAVE\"CAS:NAME\" and press Enter. q ends the\n"
     "recording (so do %s seconds of silence after the last block)\n"},
    {Text::OutputExists, Failure, "%s はすでにあります。置き換えるには --force を付けてください\n",
     "%s is there already; give --force to replace it\n"},
    {Text::RecordingOpenFailed, Failure, "録音ファイル %s を開けません: %s\n",
     "Cannot open the recording %s: %s\n"},
    {Text::RecordingNotSound, Failure, "%s は読める録音ファイルではありません: %s\n",
     "%s is not a recording this program reads: %s\n"},
    {Text::RecordingUnsupported, Failure, "%s の音声の形式には対応していません: %s\n",
     "The sound in %s is in a form this program does not read: %s\n"},
    {Text::RecordingReadFailed, Failure,
     "録音ファイル %s の読み込みが途中で失敗しました。そこまでに読めたものを残します\n",
     "Reading the recording %s failed partway; what was read before is kept\n"},
    {Text::NoSuchChannel, Failure, "チャンネル%u がありません (%s のチャンネル数は%u)\n",
     "There is no channel %u: %s has %u\n"},
    {Text::InputOpenFailed, Failure, "サウンド入力を開けません: %s\n",
     "Cannot record from the sound input: %s\n"},
    {Text::InputFailed, Failure,
     "録音中にサウンド入力が止まりました。そこまでに読めたブロックを残します: %s\n",
     "The sound input stopped while recording; the blocks read before are kept: %s\n"},
    {Text::CasWriteFailed, Failure, "CASイメージ %s を書き込めません (%d)\n",
     "Cannot write the CAS image %s (%d)\n"},
    {Text::NothingFound, Failure,
     "ブロックが見つかりませんでした。MSXのカセット信号が録音されているか、入力の音量を確かめてください\n",
     "No block was found: check that the recording holds the MSX's tape signal, and the input's level\n"},
    {Text::FoundHeading, Output, "  #  名前      種類       バイト  先頭    終了    実行\n",
     "  #  Name      Kind        Bytes  Start   End     Exec\n"},
    {Text::FoundBasic, Output, "%3u  %-8s  BASIC    %8llu\n", "%3u  %-8s  BASIC    %8llu\n"},
    {Text::FoundBinary, Output, "%3u  %-8s  機械語   %8llu  &H%04X  &H%04X  &H%04X\n",
     "%3u  %-8s  binary   %8llu  &H%04X  &H%04X  &H%04X\n"},
    {Text::FoundBinaryNoAddresses, Output, "%3u  %-8s  機械語   %8llu\n",
     "%3u  %-8s  binary   %8llu\n"},
    {Text::FoundAscii, Output, "%3u  %-8s  アスキー %8llu\n", "%3u  %-8s  ASCII    %8llu\n"},
    {Text::FoundOwn, Output, "%3u  %-8s  独自形式 %8llu\n", "%3u  %-8s  custom   %8llu\n"},
    {Text::FoundBlock, Output, "     ブロック%u  位置 %s  %u baud  極性 正  品質 %u\n",
     "     block %u  at %s  %u baud  polarity normal  quality %u\n"},
    {Text::FoundBlockInverted, Output, "     ブロック%u  位置 %s  %u baud  極性 反転  品質 %u\n",
     "     block %u  at %s  %u baud  polarity inverted  quality %u\n"},
    {Text::DoubtEdge, Output, "       疑い: %u バイトのビットが判定の境目で読まれました\n",
     "       doubt: %u bytes had a bit read at the edge of the bit window\n"},
    {Text::DoubtFrame, Output, "       疑い: %u バイトのスタートビットかストップビットが異常です\n",
     "       doubt: %u bytes had a wrong start or stop bit\n"},
    {Text::DoubtCut, Output, "       疑い: ブロックが途中で切れています\n",
     "       doubt: the block is cut off\n"},
    {Text::ProblemNoData, Output, "       疑い: ヘッダのあとにデータのブロックがありません\n",
     "       doubt: no data block follows the header\n"},
    {Text::ProblemBasicLinks, Output, "       疑い: プログラムの行のつながりが壊れています\n",
     "       doubt: the program's line links are broken\n"},
    {Text::ProblemBasicEnd, Output, "       疑い: プログラムの終わりがありません\n",
     "       doubt: the program has no end\n"},
    {Text::ProblemBinaryLength, Output, "       疑い: データがアドレスの示す長さより短いです\n",
     "       doubt: the data is shorter than its addresses say\n"},
    {Text::ProblemBinaryAddresses, Output, "       疑い: 終了アドレスが先頭アドレスより前です\n",
     "       doubt: the end address lies before the start address\n"},
    {Text::ProblemTextShort, Output, "       疑い: テキストのブロックが256バイトに足りません\n",
     "       doubt: a block of the text is short of 256 bytes\n"},
    {Text::ProblemHeaderCut, Output, "       疑い: ファイルのヘッダが16バイトに足りません\n",
     "       doubt: a file header cut short of its 16 bytes\n"},
    {Text::FoundRom, Output, "%3u  %-8s  ROM      %8llu\n", "%3u  %-8s  ROM      %8llu\n"},
    {Text::FoundTurboBlock, Output, "     ターボブロック%u  位置 %s  %u bit/s  極性 正\n",
     "     turbo block %u  at %s  %u bit/s  polarity normal\n"},
    {Text::FoundTurboBlockInverted, Output, "     ターボブロック%u  位置 %s  %u bit/s  極性 反転\n",
     "     turbo block %u  at %s  %u bit/s  polarity inverted\n"},
    {Text::DoubtTurboMissing, Output, "       疑い: ターボブロック%u が読めていません\n",
     "       doubt: turbo block %u was not read\n"},
    {Text::DoubtTurboCheck, Output, "       疑い: ブロックのCRC-16が合いません\n",
     "       doubt: the block's CRC-16 does not match\n"},
    {Text::DoubtTurboSize, Output,
     "       疑い: ブロックを展開してもファイルのその部分の長さになりません\n",
     "       doubt: the block does not unpack to its part of the file\n"},
    {Text::ProblemTurboNoStage, Output,
     "       疑い: 第1段のローダーが読めていないので、ブロックの数とファイルの長さがわかりません\n",
     "       doubt: no first stage was read, so the count of blocks and the file's length are not known\n"},
    {Text::ProblemTextEnd, Output, "       疑い: テキストの終わり (1Ah) がありません\n",
     "       doubt: the text has no end (1Ah)\n"},
    {Text::CasWritten, Output, "%u ブロックを %s に書き込みました\n", "Wrote %u blocks into %s\n"},
    {Text::TurboNotInCas, Failure,
     "ターボブロックはCASイメージに入らないので入れていません。そのファイルは --extract で書き出せます\n",
     "The turbo blocks are not in the CAS image, which cannot hold them; --extract writes their files\n"},
    {Text::AllClean, Output, "%u ブロックすべてを問題なく読めました\n",
     "All %u blocks read clean\n"},
    {Text::SomeDoubtful, Failure,
     "%u / %u ファイルに疑いがあります。巻き戻してもう一度録音するか、中身を確かめてください\n",
     "%u of %u files are in doubt: record them again, or check what they hold\n"},
    {Text::Extracted, Output, "%s を書き込みました\n", "Wrote %s\n"},
    {Text::ExtractExists, Failure,
     "%s はすでにあるので、ファイルは書き出していません。置き換えるには --force を付けてください\n",
     "%s is there already, so no file was written; give --force to replace it\n"},
    {Text::ExtractFailed, Failure, "%s を書き込めません: %s\n", "Cannot write %s: %s\n"},
    {Text::CasTooManyBlocks, Failure,
     "CASイメージがブロック%uで再生できる限度(%uブロック)を越えます。その前までを再生します\n",
     "At block %u the CAS image goes beyond what can be played (%u blocks); "
     "playing the blocks before it\n"},
    {Text::CasIsInput, Failure, "CASイメージの出力先が録音ファイルと同じです。[%s]\n",
     "The CAS image would be the recording itself [%s]\n"},
    {Text::StrayWord, Failure, "CASイメージの名前のあとに余分な語があります。[%s]\n",
     "A word after the CAS image's name that nothing takes [%s]\n"},
    {Text::NotReplaced, Failure,
     "%s は普通のファイルではないので置き換えません(リンク、フォルダなど)\n",
     "%s is no plain file (a link, a folder, a device), so it is not replaced\n"},
    {Text::OutOfMemory, Failure, "メモリが足りないので中止しました\n",
     "Not enough memory: the run was stopped\n"},
};

// The array is declared without a bound, so its size is the number of rows written. This catches
// what InIdOrder cannot: leave out the last row and each remaining one still sits at its own
// index, yet the last id would read beyond the array's end. One row too many fails here as well.
// When both checks hold, the ids in the table are exactly 0 to TextCount - 1, which is why the
// lookups below need no search.
static_assert(std::size(Catalogue) == TextCount, "every id has its text");

// Compares each row's id, as a number, with the row's index and stops at the first that differs.
// Banner must be 0, Usage 1 and BadVolume 2; with the rows of Usage and BadVolume swapped, index 1
// would hold id 2 and the result would be false. A row written twice fails too, since one id
// cannot equal two indices. It is constexpr so that the static_assert after it can call it, and it
// has to follow Catalogue, which it reads.
constexpr bool InIdOrder() {
  // The bound is the table's own size and not TextCount, so the loop stays inside the array even
  // when the two differ. A read past the end during compilation would be an error in itself and
  // hide the plain message of the count check.
  for (size_t i = 0; i < std::size(Catalogue); ++i) {
    // Take a new id given the value 2, between Usage and BadVolume, with its row added at the end
    // of the table: BadVolume now has the value 3 but its row is still at index 2, and the
    // comparison fails there. The new row has to go in at index 2, which moves the later rows
    // along with their ids.
    if (static_cast<size_t>(Catalogue[i].id) != i) return false;
  }
  // Reached only when the ids rise from 0 in steps of one, with no gap and no repeat. That says
  // nothing about the wording: texts exchanged between two rows, or a conversion that does not
  // suit its argument, pass this check.
  return true;
}
// A wrong order stops the build. At run time it would give no error of its own: a lookup would
// find another id's row, and Print would apply its caller's arguments to that row's format.
// Landing on BadVolume would only mislead the user, but landing on FileOpenFailed without its
// arguments would make vfprintf fetch a string and an int that nobody passed, which is undefined
// behaviour.
static_assert(InIdOrder(), "the catalogue is indexed by id");

}  // namespace

// The index is not tested, so the argument must be an id that has a row; a Text cast from a number
// of TextCount or more would read outside the array. No language is asked for, as it makes no
// difference: Text::Help gives Stream::Output and Text::Usage gives Stream::Failure in both. Print
// compares the result with Stream::Output and sends anything else to the failures stream, so a
// further kind of stream would need a case there.
Stream StreamOf(Text text) { return Catalogue[static_cast<size_t>(text)].stream; }

// Hands out a pointer to a string literal. It stays valid for the whole run, must not be freed or
// written through, and is not null, since each row gives both texts. Callers that change the text
// work on a copy: WithLineEnds builds a new string, and vsnprintf writes into the room MadeText
// gives it. The id must have a row, as for StreamOf.
const char* TextIn(Language language, Text text) {
  // A reference into the constant table, so the row is not copied; only one of its two text
  // pointers leaves the function.
  const Entry& entry = Catalogue[static_cast<size_t>(text)];
  // Only Japanese is tested for, so another Language value gets the English text. For
  // Text::ListBinary the row's kind reads "機械語" or "binary", while for Text::ListBasic both
  // columns are the same. A third language would need a member in Entry, a text in each row and a
  // case here; without the case it would come out in English with no warning.
  return language == Language::Japanese ? entry.japanese : entry.english;
}
