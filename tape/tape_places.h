#pragma once
// The places a play can begin at: where each file's lead-in starts (its long
// tone, then its header), found in the tape's pieces. --start and the keys
// that skip from file to file begin there, so that the MSX syncs as at the
// start of a tape.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "tape/tape.h"

// The pieces that begin a lead-in, in the tape's order: the first of each
// file and of each group of a timed image, past the silence (the pause
// between files, or a stop) that opens it.
std::vector<size_t> LeadInPieces(const Tape& tape);

// Whether the tape is a timed image's, whose places are numbered by its
// blocks rather than its files.
bool NumberedByBlocks(const Tape& tape);

// --start N: the piece the play begins at, file N (of a timed image, the
// first block from N on that sounds), past its opening silence; nothing
// when the tape has no such file or block.
std::optional<size_t> StartPiece(const Tape& tape, uint32_t number);

// The --start number that plays the file (from 0) again from its lead-in:
// its own number, or of a timed image the block its lead-in begins with.
uint32_t StartNumberOf(const Tape& tape, uint32_t file);

// Where each file's lead-in ends: at its first data piece (the pause, the
// tones and the header before it are what the MSX hears while it waits);
// the tape's end for a file with none.
std::vector<uint64_t> LeadInEnds(const Tape& tape);
