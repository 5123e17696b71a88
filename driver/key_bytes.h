#pragma once
// The keys in the bytes a POSIX terminal sends in key mode.
#include <cstddef>
#include <cstdint>

#include "driver/terminal.h"

// Space pauses; q, Q and Escape stop. The keys that send an escape sequence
// (arrows, function keys: Escape, then '[' or 'O' and more) are none of
// ours and are skipped whole, so that an arrow does not stop the tape; an
// Escape alone, or last in the bytes, is the Escape key. Every other byte is
// ignored. Returns the keys written, at most room.
size_t DecodeKeyBytes(const uint8_t* bytes, size_t count, PlayKey* keys, size_t room);

// Whether the bytes end inside an escape sequence: an Escape last, or an
// Escape and '[' or 'O' whose last byte has not come. A terminal sends a
// key's sequence in one write, but a slow link (ssh) may split it between
// two reads, so the reader waits a moment for the rest before decoding.
bool EndsInsideSequence(const uint8_t* bytes, size_t count);
