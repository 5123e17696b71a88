#pragma once
#include <cstdint>

// Where samples are appended: the area and how many bytes it already holds.
struct AppendTarget {
  uint8_t* data;
  uint32_t length;
};

// The fraction of a sample carried from one level change to the next. It runs
// on for the whole run, so that bits average SampleRate / BaudRate samples.
extern float PhaseCarry;

// Appends one bit: 0 is one cycle at BaudRate Hz, any other value two cycles
// at twice that.
void WriteBit(AppendTarget& target, int bit);

// Appends the 11-bit frame of a byte: start bit 0, data bits least
// significant first, two stop bits 1.
void WriteByteFrame(AppendTarget& target, uint8_t byte);
