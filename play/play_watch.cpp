#include "play/play_watch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "play/msx_typing.h"
#include "tape/tape_places.h"
#include "synth/tape_renderer.h"
#include "terminal/progress_line.h"
#include "terminal/terminal.h"

namespace {

// At most ten redraws and key reads a second: a key acts within a tenth of
// a second, and the line's figures change no faster than that reads.
constexpr uint64_t TickMs = 100;
constexpr size_t KeyRoom = 16;
constexpr uint64_t MillisecondsPerSecond = 1000;
// How much longer than its sound the play-out may be watched: a device that
// stops reporting must not hold the run (the drain then notices it).
constexpr uint64_t PlayOutGraceMs = 1000;
// A Left arrow this soon after a file's start goes to the one before: a
// second press goes on back, as on a player's track keys.
constexpr uint64_t RecentStartMs = 2000;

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

}  // namespace

// The pauses are in the samples the port plays but not in the tape's: each
// is noted as it is given, so that the line can leave it out.
void PlayWatch::NoteUnit() {
  const uint64_t taken = sink_.Taken();
  if (renderer_.holdingForPause()) {
    if (!heldLastUnit_) pauses_.push_back({takenBefore_, 0});
    pauses_.back().length += taken - takenBefore_;
  }
  heldLastUnit_ = renderer_.holdingForPause();
  takenBefore_ = taken;
}

// The samples the port has played, as the samples given to it: those a skip
// dropped are passed over. The last known count when it cannot tell.
uint64_t PlayWatch::PlayedOnPort() {
  uint64_t position = 0;
  if (port_.PlayedPosition(position)) lastPlayed_ = position + dropped_;
  return lastPlayed_;
}

ProgressView PlayWatch::ViewAt(uint64_t tapeSample, bool paused) const {
  const size_t piece = PieceAt(pieceStarts_, tapeSample);
  const TapePiece& heard = tape_.pieces[piece];
  const bool leadIn = heard.file > 0 && piece < leadInEnds_[heard.file];
  return {tape_.files[heard.file].name,
          heard.file,
          static_cast<uint32_t>(tape_.files.size()),
          tapeSample,
          totalSamples_,
          rate_,
          paused ? Heard::Paused : HeardAs(heard.role),
          control_.pauseWanted && !paused,
          heard.imageBlock,
          heard.imageBlockId,
          leadIn ? TypedCommand(tape_.files[heard.file]) : std::string()};
}

// A sample given to the port, as a place on the tape: from the skip (or the
// start) it follows, the pauses after that left out.
ProgressView PlayWatch::ViewAtPort(uint64_t portSample) const {
  const auto after =
      std::upper_bound(skips_.begin() + 1, skips_.end(), portSample,
                       [](uint64_t sample, const Skip& skip) { return sample < skip.taken; });
  const Skip& skip = *(after - 1);
  uint64_t held = 0;
  for (const HeldPause& pause : pauses_) {
    const uint64_t end = pause.start + pause.length;
    if (end <= skip.taken) continue;
    if (portSample < pause.start) break;
    const uint64_t from = std::max(pause.start, skip.taken);
    if (portSample < end) return ViewAt(skip.tapeSample + (from - skip.taken) - held, true);
    held += end - from;
  }
  return ViewAt(skip.tapeSample + (portSample - skip.taken) - held, false);
}

// What the port has played, as a place on the tape.
ProgressView PlayWatch::ViewNow() { return ViewAtPort(PlayedOnPort()); }

// In place: back to the line's start, the new text, and spaces over what is
// left of a longer one, never up to the last column. A line that would read
// as it does, on a terminal as wide, is not written again: most ticks of a
// long tape change no figure on it.
void PlayWatch::Draw(const ProgressView& view, bool last) {
  const int columns = ErrorColumns();
  std::string text = FormatProgressLine(view, columns);
  if (!last && text == drawnText_ && columns == drawnColumns_) return;
  drawnText_ = text;
  drawnColumns_ = columns;
  const size_t length = text.size();
  const size_t width = static_cast<size_t>((columns > 0 ? columns : DefaultColumns) - 1);
  if (length < drawnLength_) text.append(std::min(drawnLength_, width) - length, ' ');
  text = "\r" + text + (last ? "\n" : "");
  WriteError(text.data(), text.size());
  drawnLength_ = length;
}

// To the start of a file's lead-in, counted from where the listener is: what
// is heard, or where the last skip goes while it is not heard yet (two
// presses then go two files).
void PlayWatch::SkipFor(PlayKey key) {
  if (!skipsTaken_ || leadIns_.empty()) return;
  const uint64_t played = PlayedOnPort();
  const Skip& last = skips_.back();
  const uint64_t at = last.taken > played ? last.tapeSample : ViewAtPort(played).played;
  auto startOf = [this](size_t piece) { return pieceStarts_[piece].sample; };
  // The first lead-in that starts after the place.
  const auto next =
      std::upper_bound(leadIns_.begin(), leadIns_.end(), at,
                       [&](uint64_t sample, size_t piece) { return sample < startOf(piece); });
  auto target = leadIns_.begin();
  if (key == PlayKey::Next) {
    if (next == leadIns_.end()) return;
    target = next;
  } else if (key == PlayKey::Previous && next != leadIns_.begin()) {
    target = next - 1;
    const bool recent = at < startOf(*target) + rate_ * RecentStartMs / MillisecondsPerSecond;
    if (recent && target != leadIns_.begin()) --target;
  }
  control_.jumpWanted = true;
  control_.jumpPiece = *target;
  control_.jumpStart = pieceStarts_[*target];
  // What the port still holds is the place being left: dropped, the new
  // lead-in is heard next, and the position goes on from the cut, which is
  // where the new one starts among the samples given.
  dropped_ += sink_.Discard();
  skips_.push_back({sink_.Taken(), startOf(*target)});
  PlayedOnPort();
}

void PlayWatch::TakeKeys() {
  PlayKey keys[KeyRoom];
  const size_t count = ReadKeys(keys, KeyRoom);
  for (size_t i = 0; i < count; ++i) {
    switch (keys[i]) {
      case PlayKey::Pause:
        control_.pauseWanted = !control_.pauseWanted;
        break;
      case PlayKey::Stop:
        control_.stopWanted = true;
        break;
      case PlayKey::Next:
      case PlayKey::Previous:
      case PlayKey::Home:
        SkipFor(keys[i]);
        break;
    }
  }
}

void PlayWatch::Tick() {
  const uint64_t now = MonotonicMilliseconds();
  if (now - lastTick_ < TickMs) return;
  lastTick_ = now;
  if (control_.keysAvailable) TakeKeys();
  if (lineShown_) Draw(ViewNow(), false);
}

void PlayWatch::BetweenUnits() {
  NoteUnit();
  Tick();
}

PlayWatch::PlayWatch(const Tape& tape, const SignalSettings& settings, const TapeRenderer& renderer,
                     PlayerControl& control, SoundPort& port, PortSink& sink, size_t firstPiece)
    : tape_(tape),
      renderer_(renderer),
      control_(control),
      rate_(settings.rate),
      port_(port),
      sink_(sink) {
  lineShown_ = ErrorIsTerminal() && !tape.pieces.empty() && !tape.files.empty();
  takenBefore_ = sink.Taken();
  lastTick_ = MonotonicMilliseconds();
  // The keys first: with them a stop of the tape waits as a pause, which
  // the count must know to leave it out.
  control_.keysAvailable = StartKeys();
  // Counted even without a line: the skips and the place of a gap need it.
  TapeCount count = CountTapeSamples(tape, settings, control_.keysAvailable);
  totalSamples_ = count.samples;
  pieceStarts_ = std::move(count.starts);
  skips_.push_back({takenBefore_, pieceStarts_[firstPiece].sample});
  if (control_.keysAvailable) leadIns_ = LeadInPieces(tape);
  leadInEnds_ = LeadInEnds(tape);
  if (lineShown_) Draw(ViewAt(pieceStarts_[firstPiece].sample, false), false);
  if (lineShown_ || control_.keysAvailable) control_.betweenUnits = [this] { BetweenUnits(); };
}

PlayWatch::~PlayWatch() { End(false); }

// The last tick's worth is left to the drain, which waits as long before it
// first looks: watched out here, it would only make the end later.
void PlayWatch::WatchPlayOut() {
  // The renderer has sent the tape's end: no skip can be taken now.
  skipsTaken_ = false;
  if (!lineShown_ && !control_.keysAvailable) return;
  const uint64_t end = sink_.Taken();
  const uint64_t tickSamples = rate_ * TickMs / MillisecondsPerSecond;
  const uint64_t left = end - std::min(end, PlayedOnPort());
  const uint64_t until =
      MonotonicMilliseconds() + left * MillisecondsPerSecond / rate_ + PlayOutGraceMs;
  while (port_.Health().state == PortState::Playing && !control_.stopWanted &&
         PlayedOnPort() + tickSamples < end && MonotonicMilliseconds() < until) {
    port_.Wait(TickMs);
    Tick();
  }
}

void PlayWatch::End(bool whole) {
  if (ended_) return;
  ended_ = true;
  if (control_.keysAvailable) EndKeys();
  if (lineShown_) {
    ProgressView view = whole ? ViewAt(totalSamples_, false) : ViewNow();
    if (whole) {
      view.heard = Heard::End;
    } else if (control_.stopWanted) {
      view.heard = Heard::Stopped;
    }
    view.pauseDue = false;
    view.typing.clear();
    Draw(view, true);
  }
  control_ = {};
  lineShown_ = false;
}
