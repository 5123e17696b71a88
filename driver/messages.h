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
// The sound ran out in the middle (a gap of silence), so the play was
// stopped; %u:%02u: minutes and seconds into the tape where it happened.
extern const char MsgSoundGap[];

// Prints a catalogue text with its arguments, in the console's encoding.
void PrintMessage(const char* text, ...);
