#pragma once
// The ids of every text the program prints. Each text is a printf format and
// carries its own CR LF; the arguments each takes follow its id.
#include <cstddef>
#include <cstdint>

enum class Text {
  Banner,            // %s: display name of the mode
  Usage,             // %s: display name of the mode
  BadVolume,
  BadRate,
  FileOpenFailed,    // %s: input path, %d: system's code
  DeviceOpenFailed,  // %s: the device's error text
  DeviceFailed,      // the device stopped during playback
  TooLarge,          // the input cannot fit in an MSX's memory
  // What the layout of a TSX image met (block numbers count from 1):
  TsxVersion,      // %u.%02u: its version, of a major one not known
  TsxCutShort,     // %u, %02X: the block that runs beyond the file's end
  TsxNoLength,     // %u, %02X: the unknown block of no length to be known
  TsxOverLimit,    // %u: the block beyond the limit; %u: its hours
  TsxSkipped,      // %u: blocks passed over; %u, %02X: the first
  TsxEndlessLoop,  // %u: the loop start with no loop end
  TsxNothing,      // nothing in the image sounds
  Help,              // %s: display name of the mode
  Version,           // %s: display name of the mode, %s: version
  UnknownOption,     // %s: the option as written
  MissingValue,      // %s: the option as written
  BadOptionValue,    // %s: the option as written, %s: its value
  WavCreateFailed,   // %s: the WAV path, %d: system's code
  WavWriteFailed,    // %s: the WAV path, %d: system's code
  WavIsInput,        // %s: the WAV path, which names the input
  DeviceList,        // before the lines of --list-devices
  DeviceListEntry,   // %s: one device, as the system names it
  NoDevices,         // --list-devices found none
  StoppedByUser,     // q or Escape stopped the play
  // The sound ran out in the middle (a gap of silence), so the play was
  // stopped; %u:%02u: minutes and seconds into the tape where it happened.
  SoundGap,
  RomMapper,    // a ROM image over 32 KiB
  RomSize,      // a ROM image not of 8, 16 or 32 KiB
  RomNoHeader,  // a ROM image without its "AB"
  Count,  // not a text: how many there are
};

constexpr size_t TextCount = static_cast<size_t>(Text::Count);

// The languages the catalogue holds every text in.
enum class Language : uint8_t { Japanese, English };

// The text of an id in a language, in UTF-8 as the catalogue holds it; the
// printer converts it for the console (driver/messages.h).
const char* TextIn(Language language, Text text);
