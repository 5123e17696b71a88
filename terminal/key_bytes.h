#pragma once
// The keys in the bytes a POSIX terminal sends in key mode.
#include <cstddef>
#include <cstdint>

#include "terminal/terminal.h"

// Space pauses; q, Q and Escape stop; 0 is Home. The keys that send an
// escape sequence (Escape, then '[' or 'O' and more) are taken whole: the
// Right and Left arrows and Home are ours, in the forms terminals send them;
// the rest (other arrows, function keys) are skipped, so that they do not
// stop the tape. An Escape alone, or last in the bytes, is the Escape key.
// Every other byte is ignored. Returns the keys written, at most room.
size_t DecodeKeyBytes(const uint8_t* bytes, size_t count, PlayKey* keys, size_t room);

// Whether the bytes end inside an escape sequence: an Escape last, or an
// Escape and '[' or 'O' whose last byte has not come. A terminal sends a
// key's sequence in one write, but a slow link (ssh) may split it between
// two reads, so the reader waits a moment for the rest before decoding.
bool EndsInsideSequence(const uint8_t* bytes, size_t count);
