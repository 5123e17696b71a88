#pragma once
// Renders a laid-out Tape unit by unit into a sink (synth/unit_sink.h), or
// counts what it would render without making it.
#include <cstdint>
#include <vector>

#include "synth/kept_frames.h"
#include "synth/piece_start.h"
#include "synth/player_control.h"
#include "synth/signal_settings.h"
#include "synth/unit_sink.h"
#include "tape/tape.h"

// The samples of the whole tape at the settings, and where each piece
// starts (one more entry for the end), counted by a fresh renderer in the
// time its pieces take, not its samples. A stop counts as it is played: as
// nothing when the keys are read (it waits as a pause does, outside the
// tape), as the settings' file pause otherwise.
struct TapeCount {
  uint64_t samples = 0;
  std::vector<PieceStart> starts;
};
TapeCount CountTapeSamples(const Tape& tape, const SignalSettings& settings, bool keysAvailable);

class TapeRenderer {
 public:
  // The settings' rate is known; the control is the run's and outlives the
  // renderer.
  TapeRenderer(const SignalSettings& settings, PlayerControl& control);

  // Sends every unit of the tape from the given piece on, in order, until
  // the sink fails or a stop is wanted; the carries are those of the piece
  // start, as CountTapeSamples gives them. A jump asked for between units
  // leaves the piece it plays, and the play goes on from the jump's piece.
  // True when the whole tape was sent.
  bool Play(const Tape& tape, UnitSink& sink, size_t firstPiece = 0, const PieceStart& start = {});

  // Whether it is holding for a pause: for the progress line, which leaves
  // the pauses out of the tape's time.
  bool holdingForPause() const { return holdingForPause_; }

 private:
  friend TapeCount CountTapeSamples(const Tape&, const SignalSettings&, bool);
  bool SendUnits(UnitSink& sink, uint64_t units, uint32_t samples);
  bool SendHold(UnitSink& sink, uint64_t milliseconds);
  bool SendStop(UnitSink& sink);
  bool HoldWhilePaused(UnitSink& sink);
  bool SendBareBits(const Tape& tape, const TapePiece& piece, UnitSink& sink);
  bool SendPiece(const Tape& tape, const TapePiece& piece, UnitSink& sink);
  uint64_t CountPiece(const Tape& tape, const TapePiece& piece);
  template <typename Append>
  bool SendUnit(UnitSink& sink, Append append);
  void TakeJump();

  SignalSettings settings_;
  PlayerControl& control_;
  float phaseCarry_ = 0.0f;
  uint64_t pulseCarry_ = 0;
  KeptFrames frames_;
  uint64_t currentPiece_ = 0;  // the piece it renders
  bool holdingForPause_ = false;
};
