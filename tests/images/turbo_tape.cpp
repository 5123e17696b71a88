/*
 * Edits a finished tape's turbo blocks and writes a tape to a WAV file. TurboBlockBounds finds the
 * range of pieces of each block, and the editing functions work on the range from one bound to the
 * next. They compute the bounds afresh on each call, since dropping or repeating a block shifts
 * the pieces. An index must be below TurboBlocksOn at the time of the call.
 */
#include "tests/images/turbo_tape.h"

#include <algorithm>
#include <vector>

#include "output/wav_file.h"
#include "synth/player_control.h"
#include "synth/tape_renderer.h"

namespace {

// Where each turbo block's pieces begin: its pilot; one more entry for the
// end of the last (the tail's pilot, which begins no block).
std::vector<size_t> TurboBlockBounds(const Tape& tape) {
  std::vector<size_t> bounds;
  size_t end = tape.pieces.size();
  for (size_t i = 0; i < tape.pieces.size(); ++i) {
    const TapePiece& piece = tape.pieces[i];
    if (piece.kind != PieceKind::TurboPilot) continue;
    if (piece.blockStart) {
      bounds.push_back(i);
    } else {
      // A turbo pilot that starts no block marks the end; without one, the end is that of the
      // pieces.
      end = i;
    }
  }
  bounds.push_back(end);
  return bounds;
}

}  // namespace

size_t TurboBlocksOn(const Tape& tape) { return TurboBlockBounds(tape).size() - 1; }

void ChangeTurboPayload(Tape& tape, size_t index) {
  const std::vector<size_t> bounds = TurboBlockBounds(tape);
  // Pilot, mark, header, then the payload's piece.
  for (size_t i = bounds[index]; i < bounds[index + 1]; ++i) {
    TapePiece& piece = tape.pieces[i];
    if (piece.kind != PieceKind::TurboBytes || piece.role != PieceRole::Data) continue;
    const auto first = static_cast<long>(piece.first);
    // Copied out first, because inserting a vector's own elements into itself is not allowed.
    const std::vector<uint8_t> copy(tape.bytes.begin() + first,
                                    tape.bytes.begin() + first + static_cast<long>(piece.count));
    // The piece now points at the appended copy, so other pieces that share the old bytes keep
    // them unchanged.
    piece.first = tape.bytes.size();
    tape.bytes.insert(tape.bytes.end(), copy.begin(), copy.end());
    tape.bytes[piece.first] ^= 1;
    return;
  }
}

void DropTurboBlock(Tape& tape, size_t index) {
  const std::vector<size_t> bounds = TurboBlockBounds(tape);
  // Only the pieces go; tape.bytes stays whole, so the positions in the remaining pieces still
  // hold.
  tape.pieces.erase(tape.pieces.begin() + static_cast<long>(bounds[index]),
                    tape.pieces.begin() + static_cast<long>(bounds[index + 1]));
}

void RepeatTurboBlock(Tape& tape, size_t index) {
  const std::vector<size_t> bounds = TurboBlockBounds(tape);
  // The copied pieces refer to the same bytes as the originals.
  const std::vector<TapePiece> copy(tape.pieces.begin() + static_cast<long>(bounds[index]),
                                    tape.pieces.begin() + static_cast<long>(bounds[index + 1]));
  tape.pieces.insert(tape.pieces.begin() + static_cast<long>(bounds[index + 1]), copy.begin(),
                     copy.end());
}

bool WriteTapeWav(const Tape& tape, const SignalSettings& settings, const std::string& path) {
  // Counted beforehand because Create takes the number of samples.
  const TapeCount count = CountTapeSamples(tape, settings, false);
  WavWriter writer;
  int error = 0;
  if (!writer.Create(path, count.samples, settings.rate, error)) return false;
  PlayerControl control;
  const bool played = TapeRenderer(settings, control).Play(tape, writer);
  // Finish comes first in the condition, so it runs even when playing failed.
  return writer.Finish(error) && played;
}
