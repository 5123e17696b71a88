#pragma once
#include <cstdint>

#include "synth/signal_settings.h"

// Where samples are appended: the area and how many bytes it already holds.
struct AppendTarget {
  uint8_t* data;
  uint32_t length;
};

// carry is the fraction of a sample carried from one level change to the
// next. It runs on for the whole run, so that bits average rate / baud
// samples; its owner passes it to every call.

// Appends one bit: 0 is one cycle at the baud rate in Hz, any other value
// two cycles at twice that.
void WriteBit(AppendTarget& target, const SignalSettings& settings, float& carry, int bit);

// Appends the 11-bit frame of a byte: start bit 0, data bits least
// significant first, two stop bits 1.
void WriteByteFrame(AppendTarget& target, const SignalSettings& settings, float& carry,
                    uint8_t byte);

// The samples that as many WriteBit calls of a 1, or WriteByteFrame calls of
// the bytes, would append, with the carry moved on to the same bit pattern;
// worked out without making them.
uint64_t CountOneBits(const SignalSettings& settings, float& carry, uint64_t bits);
uint64_t CountByteFrames(const SignalSettings& settings, float& carry, const uint8_t* bytes,
                         uint64_t count);
// The same for the bits of the bytes alone, most significant first, as
// WriteBit calls of each would append them.
uint64_t CountBareBits(const SignalSettings& settings, float& carry, const uint8_t* bytes,
                       uint64_t count);
