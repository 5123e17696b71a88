#pragma once
// What the listener sees and does while a tape plays: the progress line on
// standard error when it is a terminal, and the keys (Space pauses and
// resumes, q or Escape stops, the arrows and Home skip from file to file)
// when standard input is one. Both run from the player's betweenUnits hook,
// at most ten times a second.
#include <cstdint>
#include <string>
#include <vector>

#include "output/port_sink.h"
#include "output/sound_port.h"
#include "synth/player_control.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "tape/tape.h"
#include "terminal/progress_line.h"
#include "terminal/terminal.h"

class PlayWatch {
 public:
  // Once the port is open and before the first unit: counts the tape, draws
  // the line's first state and takes the keys. The play begins at firstPiece
  // (a lead-in's, for --start).
  // The watch sets the control's hook and reads the renderer's pause hold.
  PlayWatch(const Tape& tape, const SignalSettings& settings, const TapeRenderer& renderer,
            PlayerControl& control, SoundPort& port, PortSink& sink, size_t firstPiece = 0);

  // Where the piece starts, as counted for this play: what a renderer starts
  // it with.
  const PieceStart& StartOf(size_t piece) const { return pieceStarts_[piece]; }

  // What was heard at the given sample of those given to the port: the
  // file, and the place on the tape (skips and pauses taken into account).
  ProgressView ViewAtPort(uint64_t portSample) const;

  // The same at a position the port reports from the last skip on (a
  // gap's): what the skips dropped from the port was never played, and is
  // not in its count.
  ProgressView ViewAtPlayed(uint64_t playedSample) const {
    return ViewAtPort(playedSample + dropped_);
  }
  ~PlayWatch();
  PlayWatch(const PlayWatch&) = delete;
  PlayWatch& operator=(const PlayWatch&) = delete;

  // Once the tape has ended, while the port plays what it holds (a few
  // tenths of a second): the line goes on and the keys are read, until all
  // but the last tenth of a second has been played or a stop is wanted.
  // Returns at once when there is neither line nor keys.
  void WatchPlayOut();

  // After the play: the line is drawn a last time and ended with a newline,
  // and the terminal's mode is given back. whole: the tape was played to its
  // end; otherwise it shows where the play stopped.
  void End(bool whole);

  // The player's hook, after every unit.
  void BetweenUnits();

 private:
  // A pause as the port plays it: from which of the samples given to it,
  // and for how many.
  struct HeldPause {
    uint64_t start;
    uint64_t length;
  };
  // Where the port's samples go on from another place on the tape: the play's
  // start and each skip.
  struct Skip {
    uint64_t taken;       // samples given to the port before it
    uint64_t tapeSample;  // the place on the tape it goes on from
  };

  void NoteUnit();
  uint64_t PlayedOnPort();
  ProgressView ViewAt(uint64_t tapeSample, bool paused) const;
  ProgressView ViewNow();
  void Draw(const ProgressView& view, bool last);
  void Tick();
  void TakeKeys();
  void SkipFor(PlayKey key);

  const Tape& tape_;
  const TapeRenderer& renderer_;
  PlayerControl& control_;
  uint32_t rate_;
  SoundPort& port_;
  PortSink& sink_;
  bool lineShown_ = false;
  bool ended_ = false;
  uint64_t totalSamples_ = 0;
  std::vector<PieceStart> pieceStarts_;  // as counted, one more for the tape's end
  std::vector<uint64_t> leadInEnds_;     // each file's first data piece, or its end
  std::vector<HeldPause> pauses_;
  std::vector<Skip> skips_;      // in the order given, the play's start first
  std::vector<size_t> leadIns_;  // the pieces the skips go to
  bool skipsTaken_ = true;       // the renderer is there to take a skip
  uint64_t takenBefore_ = 0;     // samples given to the port before the last unit
  bool heldLastUnit_ = false;    // the last unit was a pause's
  uint64_t lastTick_ = 0;
  size_t drawnLength_ = 0;   // of the line on the screen
  std::string drawnText_;    // the line on the screen, before the spaces after it
  int drawnColumns_ = 0;     // the terminal's width when it was drawn
  uint64_t lastPlayed_ = 0;  // what the port last said it had played, as given to it
  uint64_t dropped_ = 0;     // of the samples given to the port, those the skips dropped
};
