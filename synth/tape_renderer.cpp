#include "synth/tape_renderer.h"

#include <algorithm>
#include <cstring>

#include "synth/cycle_units.h"
#include "synth/pulse_units.h"
#include "synth/tone_units.h"
#include "synth/turbo_units.h"

namespace {

constexpr int BitsPerToneUnit = 10;
constexpr uint32_t BitsPerSilenceUnit = 10;
constexpr uint8_t CentreLevel = 0x80;  // the centre line of unsigned 8-bit PCM
constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr int BitsPerByte = 8;
constexpr int LastBit = BitsPerByte - 1;

void AppendCentre(AppendTarget& target, uint32_t samples) {
  std::memset(target.data + target.length, CentreLevel, samples);
  target.length += samples;
}

// Whole samples per bit: shorter than ten bit times where the rates do not
// divide, and it leaves the phase carry alone.
uint32_t SilenceUnitSamples(const SignalSettings& settings) {
  return settings.rate / static_cast<uint32_t>(settings.baud) * BitsPerSilenceUnit;
}

uint64_t HoldSamples(const SignalSettings& settings, uint64_t milliseconds) {
  return milliseconds * settings.rate / MillisecondsPerSecond;
}

// The settings of a BiosBits piece: the run's, at the piece's baud rate.
SignalSettings AtBaudOf(const TapePiece& piece, SignalSettings settings) {
  settings.baud = static_cast<int32_t>(piece.rate);
  return settings;
}

}  // namespace

TapeRenderer::TapeRenderer(const SignalSettings& settings, PlayerControl& control)
    : settings_(settings), control_(control), frames_(settings) {}

// One unit through the sink; false once the sink has failed.
template <typename Append>
bool TapeRenderer::SendUnit(UnitSink& sink, Append append) {
  AppendTarget target{};
  if (!sink.begin(target)) return false;
  append(target);
  sink.finish(target);
  if (control_.betweenUnits) control_.betweenUnits();
  return true;
}

bool TapeRenderer::SendUnits(UnitSink& sink, uint64_t units, uint32_t samples) {
  for (uint64_t i = 0; i < units; ++i) {
    if (!SendUnit(sink, [samples](AppendTarget& t) { AppendCentre(t, samples); })) return false;
    if (control_.leaving()) return false;
  }
  return true;
}

// Holds the centre level for the given time in units of HoldUnitMs; each unit
// ends where the exact sample count of its end time falls, so no rounding
// adds up.
bool TapeRenderer::SendHold(UnitSink& sink, uint64_t milliseconds) {
  for (uint64_t done = 0; done < milliseconds;) {
    const uint64_t next = std::min<uint64_t>(done + HoldUnitMs, milliseconds);
    const auto samples =
        static_cast<uint32_t>(HoldSamples(settings_, next) - HoldSamples(settings_, done));
    if (!SendUnit(sink, [samples](AppendTarget& t) { AppendCentre(t, samples); })) return false;
    // A long hold must not keep a listener who wants to stop or skip waiting.
    if (control_.leaving()) return false;
    done = next;
  }
  return true;
}

// A stopped tape waits for the listener to lift the pause; with no one to do
// so, it waits as long as between the files of an image, time enough for a
// loader on the MSX to start, and goes on.
bool TapeRenderer::SendStop(UnitSink& sink) {
  if (!control_.keysAvailable) return SendHold(sink, settings_.pauseMs) && !control_.leaving();
  control_.pauseWanted = true;
  return HoldWhilePaused(sink);
}

// While a pause is wanted, the centre level keeps the output fed and the MSX
// waiting; the tape goes on with the block that was due.
bool TapeRenderer::HoldWhilePaused(UnitSink& sink) {
  holdingForPause_ = true;
  while (control_.pauseWanted && !control_.leaving()) {
    if (!SendHold(sink, HoldUnitMs)) break;
  }
  holdingForPause_ = false;
  return !control_.leaving();
}

bool TapeRenderer::SendPiece(const Tape& tape, const TapePiece& piece, UnitSink& sink) {
  switch (piece.kind) {
    case PieceKind::Tone:
      for (uint64_t i = 0, units = UnitCount(piece.count, settings_.baud); i < units; ++i) {
        if (!SendUnit(sink, [this](AppendTarget& t) {
              for (int bit = 0; bit < BitsPerToneUnit; ++bit)
                WriteBit(t, settings_, phaseCarry_, 1);
            })) {
          return false;
        }
        if (control_.leaving()) return false;
      }
      return true;
    case PieceKind::Silence:
      return SendUnits(sink, UnitCount(piece.count, settings_.baud), SilenceUnitSamples(settings_));
    case PieceKind::Bytes: {
      const uint8_t* bytes = tape.bytes.data() + piece.first;
      for (uint64_t i = 0; i < piece.count; ++i) {
        const uint8_t byte = bytes[i];
        if (!SendUnit(sink,
                      [this, byte](AppendTarget& t) { frames_.Append(t, phaseCarry_, byte); })) {
          return false;
        }
        if (control_.leaving()) return false;
      }
      return true;
    }
    case PieceKind::BiosBits:
      return SendBareBits(tape, piece, sink);
    case PieceKind::Hold:
      return SendHold(sink, piece.count) && !control_.leaving();
    case PieceKind::Pulses:
    case PieceKind::PulseData:
      return SendPulsePiece(tape, piece, sink, settings_, control_, pulseCarry_);
    case PieceKind::TurboPilot:
    case PieceKind::TurboMark:
    case PieceKind::TurboBytes:
      return SendTurboPiece(tape, piece, sink, settings_, control_);
    case PieceKind::Cycles:
      return SendCyclesPiece(tape, piece, sink, settings_, control_);
    case PieceKind::Stop:
      return SendStop(sink);
  }
  return false;
}

// A byte a unit, its bits as WriteBit makes them at the piece's baud.
bool TapeRenderer::SendBareBits(const Tape& tape, const TapePiece& piece, UnitSink& sink) {
  const SignalSettings settings = AtBaudOf(piece, settings_);
  for (uint64_t i = 0; i < piece.count; ++i) {
    const uint8_t byte = tape.bytes[piece.first + i];
    if (!SendUnit(sink, [this, &settings, byte](AppendTarget& t) {
          for (int bit = LastBit; bit >= 0; --bit)
            WriteBit(t, settings, phaseCarry_, (byte >> bit) & 1);
        })) {
      return false;
    }
    if (control_.leaving()) return false;
  }
  return true;
}

// The listener who skips wants to hear where to at once: a pause asked for
// (or a stop of the tape) is lifted.
void TapeRenderer::TakeJump() {
  control_.jumpWanted = false;
  control_.pauseWanted = false;
  currentPiece_ = control_.jumpPiece;
  phaseCarry_ = control_.jumpStart.phaseCarry;
  pulseCarry_ = control_.jumpStart.pulseCarry;
}

bool TapeRenderer::Play(const Tape& tape, UnitSink& sink, size_t firstPiece,
                        const PieceStart& start) {
  phaseCarry_ = start.phaseCarry;
  pulseCarry_ = start.pulseCarry;
  currentPiece_ = firstPiece;
  while (!control_.stopWanted) {
    if (control_.jumpWanted) TakeJump();
    if (currentPiece_ >= tape.pieces.size()) return true;
    const TapePiece& piece = tape.pieces[currentPiece_];
    const bool sent = !(piece.blockStart && control_.pauseWanted && !HoldWhilePaused(sink)) &&
                      SendPiece(tape, piece, sink);
    // A piece left for a jump is no failure: the play goes on from there.
    if (!sent && !control_.jumpWanted) return false;
    if (sent) ++currentPiece_;
  }
  return false;
}

// What SendPiece would send, with the carries moved on alike, from the
// lengths alone: a hold's units telescope to the whole time's samples.
uint64_t TapeRenderer::CountPiece(const Tape& tape, const TapePiece& piece) {
  switch (piece.kind) {
    case PieceKind::Tone:
      return CountOneBits(settings_, phaseCarry_,
                          UnitCount(piece.count, settings_.baud) * BitsPerToneUnit);
    case PieceKind::Silence:
      return UnitCount(piece.count, settings_.baud) * SilenceUnitSamples(settings_);
    case PieceKind::Bytes:
      return CountByteFrames(settings_, phaseCarry_, tape.bytes.data() + piece.first, piece.count);
    case PieceKind::BiosBits:
      return CountBareBits(AtBaudOf(piece, settings_), phaseCarry_, tape.bytes.data() + piece.first,
                           piece.count);
    case PieceKind::Hold:
      return HoldSamples(settings_, piece.count);
    case PieceKind::Pulses:
    case PieceKind::PulseData:
      return PulsePieceSamples(tape, piece, settings_.rate, pulseCarry_);
    case PieceKind::TurboPilot:
    case PieceKind::TurboMark:
    case PieceKind::TurboBytes:
      return TurboPieceSamples(tape, piece, settings_.rate);
    case PieceKind::Cycles:
      return CyclesPieceSamples(tape, piece, settings_.rate);
    case PieceKind::Stop:
      // A stop waited out by keys is a pause, and a pause is no part of the
      // tape: it counts only as the fixed hold it is without them.
      return control_.keysAvailable ? 0 : HoldSamples(settings_, settings_.pauseMs);
  }
  return 0;
}

TapeCount CountTapeSamples(const Tape& tape, const SignalSettings& settings, bool keysAvailable) {
  PlayerControl control;
  control.keysAvailable = keysAvailable;
  TapeRenderer counter(settings, control);
  TapeCount count;
  count.starts.reserve(tape.pieces.size() + 1);
  for (const TapePiece& piece : tape.pieces) {
    count.starts.push_back({count.samples, counter.phaseCarry_, counter.pulseCarry_});
    count.samples += counter.CountPiece(tape, piece);
  }
  count.starts.push_back({count.samples, counter.phaseCarry_, counter.pulseCarry_});
  return count;
}
