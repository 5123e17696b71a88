#include "driver/play_watch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "driver/progress_line.h"
#include "driver/terminal.h"
#include "output/wave_port.h"
#include "output/wave_ring.h"

namespace {

// At most ten redraws and key reads a second: a key acts within a tenth of
// a second, and the line's figures change no faster than that reads.
constexpr uint64_t TickMs = 100;
constexpr size_t KeyRoom = 16;
constexpr uint64_t MillisecondsPerSecond = 1000;
// How much longer than its sound the play-out may be watched: a device that
// stops reporting must not hold the run (the drain then notices it).
constexpr uint64_t PlayOutGraceMs = 1000;

// A pause as the device plays it: from which of the samples queued on it,
// and for how many.
struct HeldPause {
  uint64_t start;
  uint64_t length;
};

const Tape* Watched = nullptr;
const TapeRenderer* Renderer = nullptr;
PlayerControl* Control = nullptr;
uint32_t WatchedRate = 0;  // of the device the tape plays on
bool LineShown = false;
uint64_t TotalSamples = 0;
std::vector<uint64_t> PieceStarts;  // in samples of the tape, one more for its end
std::vector<HeldPause> Pauses;
uint64_t QueuedBefore = 0;  // samples queued on the device before the last unit
bool HeldLastUnit = false;  // the last unit was a pause's
uint64_t LastTick = 0;
size_t DrawnLength = 0;    // of the line on the screen
std::string DrawnText;     // the line on the screen, before the spaces after it
int DrawnColumns = 0;      // the terminal's width when it was drawn
uint64_t LastPlayed = 0;  // what the device last said it had played

// The pauses are in the samples the device plays but not in the tape's: each
// is noted as it is queued, so that the line can leave it out.
void NoteUnit() {
  const uint64_t queued = QueuedSampleTotal;
  if (Renderer->holdingForPause()) {
    if (!HeldLastUnit) Pauses.push_back({QueuedBefore, 0});
    Pauses.back().length += queued - QueuedBefore;
  }
  HeldLastUnit = Renderer->holdingForPause();
  QueuedBefore = queued;
}

// The samples the device has played; the last known count when it cannot tell.
uint64_t PlayedOnDevice() {
  uint64_t position = 0;
  if (!ReadPlayedPosition(position)) return LastPlayed;
  LastPlayed = position;
  return LastPlayed;
}

Heard HeardAs(PieceRole role) {
  switch (role) {
    case PieceRole::Header:
      return Heard::Header;
    case PieceRole::Data:
      return Heard::Data;
    case PieceRole::Gap:
      return Heard::Silence;
  }
  return Heard::Silence;
}

ProgressView ViewAt(uint64_t tapeSample, bool paused) {
  const auto after = std::upper_bound(PieceStarts.begin(), PieceStarts.end() - 1, tapeSample);
  const size_t piece = after == PieceStarts.begin() ? 0 : after - PieceStarts.begin() - 1;
  const TapePiece& heard = Watched->pieces[piece];
  return {Watched->files[heard.file].name,
          heard.file,
          static_cast<uint32_t>(Watched->files.size()),
          tapeSample,
          TotalSamples,
          WatchedRate,
          paused ? Heard::Paused : HeardAs(heard.role),
          Control->pauseWanted && !paused,
          heard.imageBlock,
          heard.imageBlockId};
}

// What the device has played, as a place on the tape.
ProgressView ViewNow() {
  const uint64_t played = PlayedOnDevice();
  uint64_t held = 0;
  for (const HeldPause& pause : Pauses) {
    if (played < pause.start) break;
    if (played < pause.start + pause.length) return ViewAt(pause.start - held, true);
    held += pause.length;
  }
  return ViewAt(played - held, false);
}

// In place: back to the line's start, the new text, and spaces over what is
// left of a longer one, never up to the last column. A line that would read
// as it does, on a terminal as wide, is not written again: most ticks of a
// long tape change no figure on it.
void Draw(const ProgressView& view, bool last) {
  const int columns = ErrorColumns();
  std::string text = FormatProgressLine(view, columns);
  if (!last && text == DrawnText && columns == DrawnColumns) return;
  DrawnText = text;
  DrawnColumns = columns;
  const size_t length = text.size();
  const size_t width = static_cast<size_t>((columns > 0 ? columns : DefaultColumns) - 1);
  if (length < DrawnLength) text.append(std::min(DrawnLength, width) - length, ' ');
  text = "\r" + text + (last ? "\n" : "");
  WriteError(text.data(), text.size());
  DrawnLength = length;
}

void TakeKeys() {
  PlayKey keys[KeyRoom];
  const size_t count = ReadKeys(keys, KeyRoom);
  for (size_t i = 0; i < count; ++i) {
    if (keys[i] == PlayKey::Pause) Control->pauseWanted = !Control->pauseWanted;
    if (keys[i] == PlayKey::Stop) Control->stopWanted = true;
  }
}

void Tick() {
  const uint64_t now = MonotonicMilliseconds();
  if (now - LastTick < TickMs) return;
  LastTick = now;
  if (Control->keysAvailable) TakeKeys();
  if (LineShown) Draw(ViewNow(), false);
}

void BetweenUnits() {
  NoteUnit();
  Tick();
}

}  // namespace

void StartWatch(const Tape& tape, const SignalSettings& settings, const TapeRenderer& renderer,
                PlayerControl& control) {
  Watched = &tape;
  Renderer = &renderer;
  Control = &control;
  WatchedRate = settings.rate;
  LineShown = ErrorIsTerminal() && !tape.pieces.empty() && !tape.files.empty();
  Pauses.clear();
  QueuedBefore = QueuedSampleTotal;
  HeldLastUnit = false;
  DrawnLength = 0;
  DrawnText.clear();
  DrawnColumns = 0;
  LastPlayed = 0;
  LastTick = MonotonicMilliseconds();
  // The keys first: with them a stop of the tape waits as a pause, which
  // the count must know to leave it out.
  Control->keysAvailable = StartKeys();
  if (LineShown) {
    const TapeCount count = CountTapeSamples(tape, settings, Control->keysAvailable);
    TotalSamples = count.samples;
    PieceStarts.clear();
    for (const PieceStart& start : count.starts) PieceStarts.push_back(start.sample);
    Draw(ViewAt(0, false), false);
  }
  if (LineShown || Control->keysAvailable) Control->betweenUnits = BetweenUnits;
}

// The last tick's worth is left to the drain, which waits as long before it
// first looks: watched out here, it would only make the end later.
void WatchPlayOut() {
  if (!LineShown && !Control->keysAvailable) return;
  const uint64_t end = QueuedSampleTotal;
  const uint64_t tickSamples = WatchedRate * TickMs / MillisecondsPerSecond;
  const uint64_t left = end - PlayedOnDevice();
  const uint64_t until =
      MonotonicMilliseconds() + left * MillisecondsPerSecond / WatchedRate + PlayOutGraceMs;
  while (!DeviceFailed && !Control->stopWanted && PlayedOnDevice() + tickSamples < end &&
         MonotonicMilliseconds() < until) {
    Sleep(TickMs);
    Tick();
  }
}

void EndWatch(bool whole) {
  if (Control->keysAvailable) EndKeys();
  if (LineShown) {
    ProgressView view = whole ? ViewAt(TotalSamples, false) : ViewNow();
    if (whole) {
      view.heard = Heard::End;
    } else if (Control->stopWanted) {
      view.heard = Heard::Stopped;
    }
    view.pauseDue = false;
    Draw(view, true);
  }
  *Control = {};
  LineShown = false;
}
