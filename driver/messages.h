#pragma once
// The catalogue of every text the program prints, as Shift-JIS bytes; each is
// a printf format and carries its own CR LF.

extern const char Banner[];               // %s: display name of the mode
extern const char MsgUsage[];             // %s: display name of the mode
extern const char MsgBadVolume[];
extern const char MsgBadRate[];
extern const char MsgFileOpenFailed[];    // %s: input path, %d: system's code
extern const char MsgDeviceOpenFailed[];  // %s: the device's error text
extern const char MsgDeviceFailed[];      // the device stopped during playback
extern const char MsgTooLarge[];          // the input cannot fit in an MSX's memory
extern const char MsgStoppedByUser[];     // q or Escape stopped the play

// Prints a catalogue text with its arguments, in the console's encoding.
void PrintMessage(const char* text, ...);
