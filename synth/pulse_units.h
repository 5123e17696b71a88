#pragma once
// The samples of a tape image's pulse-timed pieces, cut into units by time
// as holds are, so that a pause or stop asked for acts as soon.
#include <cstdint>

#include "synth/player_control.h"
#include "synth/signal_settings.h"
#include "synth/unit_sink.h"
#include "tape/tape.h"

// Sends a Pulses or PulseData piece from the pulse carry on, and moves it on;
// false once the sink has failed or a stop is wanted.
bool SendPulsePiece(const Tape& tape, const TapePiece& piece, UnitSink& sink,
                    const SignalSettings& settings, PlayerControl& control, uint64_t& carry);

// The samples SendPulsePiece gives for the piece, worked out from its
// T-states without making them; moves the carry on as the play would.
uint64_t PulsePieceSamples(const Tape& tape, const TapePiece& piece, uint32_t rate,
                           uint64_t& carry);
