#pragma once
#include "synth/tape_player.h"

// The sound output as the player's sink: each unit fills one slot of the
// ring, which is queued on the device as soon as the unit is made.
extern const UnitSink RingSink;
