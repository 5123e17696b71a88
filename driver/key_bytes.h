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
