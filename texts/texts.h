#pragma once
// The ids of every text the program prints. Each text is a printf format
// whose every line ends in LF, which the printer turns into the console's
// line end; the arguments each takes follow its id.
#include <cstddef>
#include <cstdint>

enum class Text {
  Banner,  // %s: display name of the mode
  Usage,   // %s: the program's command name
  BadVolume,
  BadRate,
  FileOpenFailed,    // %s: input path, %d: system's code
  DeviceOpenFailed,  // %s: the device's error text
  DeviceFailed,      // the device stopped during playback
  TooLarge,          // the input cannot fit in an MSX's memory
  // What the layout of a TSX image met (block numbers count from 1):
  TsxVersion,       // %u.%02u: its version, of a major one not known
  TsxCutShort,      // %u, %02X: the block that runs beyond the file's end
  TsxNoLength,      // %u, %02X: the unknown block of no length to be known
  TsxOverLimit,     // %u: the block beyond the limit; %u: its hours
  TsxSkipped,       // %u: blocks passed over; %u, %02X: the first
  TsxEndlessLoop,   // %u: the loop start with no loop end
  TsxNothing,       // nothing in the image sounds
  Help,             // %s: the program's command name
  Version,          // %s: display name of the mode, %s: version
  UnknownOption,    // %s: the option as written
  MissingValue,     // %s: the option as written
  BadOptionValue,   // %s: the option as written, %s: its value
  WavCreateFailed,  // %s: the WAV path, %d: system's code
  WavWriteFailed,   // %s: the WAV path, %d: system's code
  WavIsInput,       // %s: the WAV path, which names the input
  DeviceList,       // before the lines of --list-devices
  DeviceListEntry,  // %s: one device, as the system names it
  NoDevices,        // --list-devices found none
  StoppedByUser,    // q or Escape stopped the play
  // The sound ran out in the middle (a gap of silence), so the play was
  // stopped; %u:%02u: minutes and seconds into the tape where it happened,
  // %u, %s: the file it happened in (from 1) and its name, %u: the --start
  // number that plays that file again.
  SoundGap,
  // --list: the heading and a row per file, of each kind: %3u: its number,
  // %-8s: its quoted name, then by kind its ID (%02X), its bytes (%8llu), a
  // binary's start, end and execution addresses (%04X each); %6s, %6s: where
  // it starts on the tape and how long it plays, m:ss.
  ListHeading,
  ListBasic,
  ListBinary,
  ListBinaryNoAddresses,  // a binary whose data block is missing or short
  ListAscii,
  ListOwn,         // blocks that no MSX header announced
  ListImageBlock,  // a timed image's signal that no MSX header names
  ListTurbo,       // a turbo tape's blocks
  ListCheckPart,   // a part of --check's test signal
  // What to type on the MSX for the tape's first file, after %s (an indent);
  // for a binary started by USR, %04X: its start address.
  TypeBasic,
  TypeBinary,
  TypeBinaryStart,
  TypeAscii,
  TypeOwn,
  // The same for a later file, which the file before it usually loads.
  LaterBasic,
  LaterBinary,
  LaterBinaryStart,
  LaterAscii,
  LaterOwn,
  // Under a part of --check's signal, after %s (an indent).
  CheckPartRead,
  // Under a turbo tape's blocks, after %s (an indent): %u, their speed.
  TurboBlocksRead,
  // A timed image's block that the file's signal comes from, by its kind:
  // %s: an indent, %u: its number in the image, %02X: its ID.
  BlockMsx,
  BlockStandard,
  BlockTurbo,
  BlockTone,
  BlockPulses,
  BlockPureData,
  BlockDirect,
  BlockPause,
  BlockStop,
  BlockOther,
  StartPastFiles,   // %u: the --start number, %u: the files of the tape
  StartPastBlocks,  // %u: the --start number, %u: the last block of the image that sounds
  PlayKeys,         // the keys while a play runs on a terminal
  // A file named as a tape image holds none, so it was not played.
  NotCasImage,
  NotTsxImage,
  // In a console of the program's own, after a run that did not play: the
  // console closes with the program.
  PressAnyKey,
  RomMapper,    // a ROM image over 32 KiB
  RomSize,      // a ROM image not of 8, 16 or 32 KiB
  RomNoHeader,  // a ROM image without its "AB"
  // --turbo: a binary in the way of the first stage (%04X, %04X: its first and
  // last byte) or of BASIC's work area; a rate too low for the speed (%u
  // bit/s, %u Hz: the lowest rate it plays at).
  TurboBinaryPlace,
  TurboRateTooLow,
  BadTurboSpeed,  // %s: --turbo's word, %s: the speeds it takes
  BiosSpeedOnly,  // %u: the baud rate a --turbo tape the BIOS reads plays at
  // --check: with what it takes not (%s: FILE or the option); a rate too
  // low for its fastest turbo part (%u Hz: the lowest it plays at).
  CheckTakesNo,
  CheckRateTooLow,
  // The way back: recording what the MSX saves.
  RecordHowTo,           // %s: the CAS image, %s: the seconds of silence that end it
  OutputExists,          // %s: a file the run would replace
  RecordingOpenFailed,   // %s: the recording file, %s: the system's text
  RecordingNotSound,     // %s: the recording file, %s: the library's text
  RecordingUnsupported,  // %s: the recording file, %s: the library's text
  RecordingReadFailed,   // %s: the recording file
  NoSuchChannel,         // %u: --channel, %s: the recording file, %u: its channels
  InputOpenFailed,       // %s: the system's text
  InputFailed,           // %s: the system's text; the input stopped while recording
  CasWriteFailed,        // %s: the CAS image, %d: system's code
  NothingFound,          // no block in the whole recording
  FoundHeading,
  FoundBasic,   // %3u: number, %-8s: name, %8llu: bytes
  FoundBinary,  // and the three addresses
  FoundBinaryNoAddresses,
  FoundAscii,
  FoundOwn,            // blocks no header announced
  FoundBlock,          // %u: block, %s: m:ss, %u: baud, %u: quality
  FoundBlockInverted,  // the same, of a signal of the other polarity
  DoubtEdge,           // %u: bytes
  DoubtFrame,          // %u: bytes
  DoubtCut,
  ProblemNoData,
  ProblemBasicLinks,
  ProblemBasicEnd,
  ProblemBinaryLength,
  ProblemBinaryAddresses,
  ProblemTextShort,
  ProblemHeaderCut,
  // A turbo file's rows: a ROM's (binary: FoundBinary, no stage read:
  // FoundOwn), its blocks and their doubts.
  FoundRom,                 // %3u: number, %-8s: name, %8llu: bytes
  FoundTurboBlock,          // %u: block, %s: m:ss, %u: bits a second
  FoundTurboBlockInverted,  // the same, of a signal of the other polarity
  DoubtTurboMissing,        // %u: block
  DoubtTurboCheck,
  DoubtTurboSize,
  ProblemTurboNoStage,
  ProblemTextEnd,
  CasWritten,        // %u: blocks, %s: the CAS image
  TurboNotInCas,     // turbo files were found
  AllClean,          // %u: blocks
  SomeDoubtful,      // %u: files in doubt, %u: files
  Extracted,         // %s: a file written
  ExtractExists,     // %s: a file that is there already
  ExtractFailed,     // %s: the file, %s: the system's text
  CasTooManyBlocks,  // %u: the first block beyond the limit, %u: the limit
  CasIsInput,        // %s: the CAS image, which names the recording
  StrayWord,         // %s: a word after the CAS image of --record or --decode
  NotReplaced,       // %s: a CAS image or extracted file there that is no plain file
  OutOfMemory,       // an allocation failed, anywhere in the run
  Count,             // not a text: how many there are
};

constexpr size_t TextCount = static_cast<size_t>(Text::Count);

// The languages the catalogue holds every text in.
enum class Language : uint8_t { Japanese, English };

// Where a text goes: the run's output, which the user asked for (the title
// line, the help, the version, the lists), or its failures and warnings,
// so that a script reads the one and the user still sees the other.
enum class Stream : uint8_t { Output, Failure };

Stream StreamOf(Text text);

// The text of an id in a language, in UTF-8 as the catalogue holds it; the
// printer converts it for the console (texts/messages.h).
const char* TextIn(Language language, Text text);
