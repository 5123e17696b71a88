#pragma once
// The samples of a tape image's pulse-timed pieces, cut into units by time
// as holds are, so that a pause or stop asked for acts as soon.
#include "tape/tape.h"
#include "synth/tape_player.h"

// Sends a Pulses or PulseData piece; false once the sink has failed or a stop
// is wanted.
bool SendPulsePiece(const Tape& tape, const TapePiece& piece, const UnitSink& sink);

// The samples SendPulsePiece gives for the piece, worked out from its
// T-states without making them; moves PulseCarry on as the play would.
uint64_t PulsePieceSamples(const Tape& tape, const TapePiece& piece);
