#pragma once
// The samples of a turbo tape's pieces (tape/turbo_format.h): whole cycles
// of whole samples at the tape's speed, cut into units by time as holds
// are, so that a pause, stop or jump asked for acts as soon.
#include <cstdint>

#include "synth/player_control.h"
#include "synth/signal_settings.h"
#include "synth/unit_sink.h"
#include "tape/tape.h"

// Sends a TurboPilot, TurboMark or TurboBytes piece (any other kind is
// taken for TurboBytes) at its speed (TurboSpeedOf);
// false once the sink has failed or a stop or jump is wanted.
bool SendTurboPiece(const Tape& tape, const TapePiece& piece, UnitSink& sink,
                    const SignalSettings& settings, PlayerControl& control);

// The samples SendTurboPiece gives for the piece, without making them.
uint64_t TurboPieceSamples(const Tape& tape, const TapePiece& piece, uint32_t rate);

// A turbo piece's speed: its own, or else the tape's.
uint32_t TurboSpeedOf(const Tape& tape, const TapePiece& piece);

// The highest speed of the tape's turbo pieces, 0 where it has none: the
// one the sample rate must carry.
uint32_t FastestTurboSpeed(const Tape& tape);

// A pilot's short cycles: as many whole ones as fit in its milliseconds at
// the rate, the rest of the time left out.
uint64_t TurboPilotCycles(uint64_t milliseconds, uint32_t speed, uint32_t rate);
