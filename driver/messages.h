#pragma once
// The catalogue of every text the program prints, as Shift-JIS bytes; each is
// a printf format and carries its own CR LF.
#include <cstdio>

extern const char Banner[];               // %s: display name of the mode
extern const char MsgUsage[];             // %s: display name of the mode
extern const char MsgBadVolume[];
extern const char MsgBadRate[];
extern const char MsgFileOpenFailed[];    // %s: input path, %d: system's code
extern const char MsgDeviceOpenFailed[];  // %s: the device's error text
extern const char MsgDeviceFailed[];      // the device stopped during playback
extern const char MsgTooLarge[];          // the input cannot fit in an MSX's memory
// What the layout of a TSX image met (block numbers count from 1):
extern const char MsgTsxVersion[];      // %u.%02u: its version, of a major one not known
extern const char MsgTsxCutShort[];     // %u, %02X: the block that runs beyond the file's end
extern const char MsgTsxNoLength[];     // %u, %02X: the unknown block of no length to be known
extern const char MsgTsxOverLimit[];    // %u: the block beyond the limit; %u: its hours
extern const char MsgTsxSkipped[];      // %u: blocks passed over; %u, %02X: the first
extern const char MsgTsxEndlessLoop[];  // %u: the loop start with no loop end
extern const char MsgTsxNothing[];      // nothing in the image sounds

extern const char MsgHelp[];              // %s: display name of the mode
extern const char MsgVersion[];           // %s: display name of the mode, %s: version
extern const char MsgUnknownOption[];     // %s: the option as written
extern const char MsgMissingValue[];      // %s: the option as written
extern const char MsgBadOptionValue[];    // %s: the option as written, %s: its value
extern const char MsgWavCreateFailed[];   // %s: the WAV path, %d: system's code
extern const char MsgWavWriteFailed[];    // %s: the WAV path, %d: system's code
extern const char MsgWavIsInput[];        // %s: the WAV path, which names the input
extern const char MsgDeviceList[];        // before the lines of --list-devices
extern const char MsgDeviceListEntry[];   // %s: one device, as the system names it
extern const char MsgNoDevices[];         // --list-devices found none

// Where the texts go: standard output, or standard error while standard
// output carries a WAV file.
extern std::FILE* MessageStream;
extern const char MsgStoppedByUser[];     // q or Escape stopped the play
// The sound ran out in the middle (a gap of silence), so the play was
// stopped; %u:%02u: minutes and seconds into the tape where it happened.
extern const char MsgSoundGap[];

// Prints a catalogue text with its arguments, in the console's encoding.
void PrintMessage(const char* text, ...);
