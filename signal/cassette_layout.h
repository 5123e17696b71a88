#pragma once
#include <cstdint>
#include <string>

#include "driver/input_file.h"
#include "signal/tape_mode.h"

// Header tone lengths, in units of 1/1200 s at 1200 baud.
enum ToneKind { LongTone = 800, ShortTone = 200 };

// Tone or silence units for a length L at the current BaudRate.
uint64_t UnitCount(int length);

void SendByte(int value);    // one byte unit: the frame of the low 8 bits
void SendTone(ToneKind kind);  // UnitCount(kind) units of ten 1-bits
void SendSilence();          // UnitCount(100) units of the centre level

// Plays the whole recording of the open file and returns once its last unit
// is queued.
void SendFile(TapeMode mode, InputFile& file, const std::string& path);
