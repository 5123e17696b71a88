#pragma once
// The samples of the check signal's cycles (tape/tape.h, CycleShape): every
// cycle of a shape alike in whole samples, as turbo cycles are, so that the
// checker times each one as the figures of tape/check_signal.h say; cut
// into units by time as holds are.
#include <cstdint>

#include "synth/player_control.h"
#include "synth/signal_settings.h"
#include "synth/unit_sink.h"
#include "tape/tape.h"

// A cycle of the shape at the rate: its length rounded to whole samples,
// its high part its share of them rounded, the longer where it falls on a
// half (as a turbo cycle's high half is).
struct CycleSamples {
  uint32_t high;
  uint32_t low;
};
CycleSamples CycleSamplesOf(const CycleShape& shape, uint32_t rate);

// Sends a Cycles piece; false once the sink has failed or a stop or jump
// is wanted.
bool SendCyclesPiece(const Tape& tape, const TapePiece& piece, UnitSink& sink,
                     const SignalSettings& settings, PlayerControl& control);

// The samples SendCyclesPiece gives for the piece, without making them.
uint64_t CyclesPieceSamples(const Tape& tape, const TapePiece& piece, uint32_t rate);
