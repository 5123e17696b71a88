#include "synth/tape_player.h"

#include <cstring>

#include "synth/kept_frames.h"
#include "synth/pulse_clock.h"
#include "synth/pulse_units.h"
#include "synth/settings.h"
#include "synth/tone_units.h"

PlayerControl Control;
uint64_t CurrentPiece = 0;
bool HoldingForPause = false;

namespace {

constexpr int BitsPerToneUnit = 10;
constexpr uint32_t BitsPerSilenceUnit = 10;
constexpr uint8_t CentreLevel = 0x80;  // the centre line of unsigned 8-bit PCM
constexpr uint64_t MillisecondsPerSecond = 1000;

// One unit through the sink; false once the sink has failed.
template <typename Append>
bool SendUnit(const UnitSink& sink, Append append) {
  AppendTarget target{};
  if (!sink.begin(target)) return false;
  append(target);
  sink.finish(target);
  if (Control.betweenUnits != nullptr) Control.betweenUnits();
  return true;
}

void AppendCentre(AppendTarget& target, uint32_t samples) {
  std::memset(target.data + target.length, CentreLevel, samples);
  target.length += samples;
}

// Whole samples per bit: shorter than ten bit times where the rates do not
// divide, and it leaves PhaseCarry alone.
uint32_t SilenceUnitSamples() {
  return SampleRate / static_cast<uint32_t>(BaudRate) * BitsPerSilenceUnit;
}

uint64_t HoldSamples(uint64_t milliseconds) {
  return milliseconds * SampleRate / MillisecondsPerSecond;
}

// Holds the centre level for the given time in units of HoldUnitMs; each unit
// ends where the exact sample count of its end time falls, so no rounding
// adds up.
bool SendHold(const UnitSink& sink, uint64_t milliseconds) {
  for (uint64_t done = 0; done < milliseconds;) {
    const uint64_t next = std::min<uint64_t>(done + HoldUnitMs, milliseconds);
    const auto samples = static_cast<uint32_t>(HoldSamples(next) - HoldSamples(done));
    if (!SendUnit(sink, [samples](AppendTarget& t) { AppendCentre(t, samples); })) return false;
    // A long hold must not keep a listener who wants to stop waiting.
    if (Control.stopWanted) return false;
    done = next;
  }
  return true;
}

bool HoldWhilePaused(const UnitSink& sink);

// A stopped tape waits for the listener to lift the pause; with no one to do
// so, it waits as long as between the files of an image, time enough for a
// loader on the MSX to start, and goes on.
bool SendStop(const UnitSink& sink) {
  if (!Control.keysAvailable) return SendHold(sink, FilePauseMs) && !Control.stopWanted;
  Control.pauseWanted = true;
  return HoldWhilePaused(sink);
}

bool SendPiece(const Tape& tape, const TapePiece& piece, const UnitSink& sink) {
  switch (piece.kind) {
    case PieceKind::Tone:
      for (uint64_t i = 0, units = UnitCount(piece.count); i < units; ++i) {
        if (!SendUnit(sink, [](AppendTarget& t) {
              for (int bit = 0; bit < BitsPerToneUnit; ++bit) WriteBit(t, 1);
            })) {
          return false;
        }
        if (Control.stopWanted) return false;
      }
      return true;
    case PieceKind::Silence: {
      const uint32_t samples = SilenceUnitSamples();
      for (uint64_t i = 0, units = UnitCount(piece.count); i < units; ++i) {
        if (!SendUnit(sink, [samples](AppendTarget& t) { AppendCentre(t, samples); })) return false;
        if (Control.stopWanted) return false;
      }
      return true;
    }
    case PieceKind::Bytes: {
      const uint8_t* bytes = tape.bytes.data() + piece.first;
      for (uint64_t i = 0; i < piece.count; ++i) {
        const uint8_t byte = bytes[i];
        if (!SendUnit(sink, [byte](AppendTarget& t) { AppendByteFrame(t, byte); })) return false;
        if (Control.stopWanted) return false;
      }
      return true;
    }
    case PieceKind::Hold:
      return SendHold(sink, piece.count) && !Control.stopWanted;
    case PieceKind::Pulses:
    case PieceKind::PulseData:
      return SendPulsePiece(tape, piece, sink);
    case PieceKind::Stop:
      return SendStop(sink);
  }
  return false;
}

// While a pause is wanted, the centre level keeps the output fed and the MSX
// waiting; the tape goes on with the block that was due.
bool HoldWhilePaused(const UnitSink& sink) {
  HoldingForPause = true;
  while (Control.pauseWanted && !Control.stopWanted) {
    if (!SendHold(sink, HoldUnitMs)) break;
  }
  HoldingForPause = false;
  return !Control.stopWanted;
}

// The counting pass: units land in scratch and are only measured.
uint8_t CountScratch[LargestUnitSamples];
uint64_t CountedSamples = 0;

bool BeginCounted(AppendTarget& target) {
  target = {CountScratch, 0};
  return true;
}
void FinishCounted(const AppendTarget& target) { CountedSamples += target.length; }

}  // namespace

bool PlayTape(const Tape& tape, const UnitSink& sink) {
  for (CurrentPiece = 0; CurrentPiece < tape.pieces.size(); ++CurrentPiece) {
    const TapePiece& piece = tape.pieces[CurrentPiece];
    if (piece.blockStart && Control.pauseWanted && !HoldWhilePaused(sink)) return false;
    if (!SendPiece(tape, piece, sink)) return false;
  }
  return true;
}

uint64_t CountTapeSamples(const Tape& tape, std::vector<uint64_t>* pieceStarts) {
  const float carry = PhaseCarry;
  const uint64_t pulseCarry = PulseCarry;
  const PlayerControl control = Control;
  Control = {};
  const UnitSink counter{BeginCounted, FinishCounted};
  CountedSamples = 0;
  if (pieceStarts != nullptr) pieceStarts->clear();
  for (const TapePiece& piece : tape.pieces) {
    if (pieceStarts != nullptr) pieceStarts->push_back(CountedSamples);
    if (piece.kind == PieceKind::Pulses || piece.kind == PieceKind::PulseData) {
      // Worked out from the T-states: an image's pulses may far outnumber
      // its samples.
      CountedSamples += PulsePieceSamples(tape, piece);
    } else if (piece.kind != PieceKind::Stop || !control.keysAvailable) {
      // A stop waited out by keys is a pause, and a pause is no part of the
      // tape: it counts only as the fixed hold it is without them.
      SendPiece(tape, piece, counter);
    }
  }
  if (pieceStarts != nullptr) pieceStarts->push_back(CountedSamples);
  Control = control;
  PhaseCarry = carry;
  PulseCarry = pulseCarry;
  return CountedSamples;
}
