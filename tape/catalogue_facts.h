#pragma once
// What a list of the tape shows of each file, as values: its name as
// CLOAD"..." must match it, the bytes it carries, whether the turbo tape's
// first stage reads it.
#include <array>
#include <cstdint>
#include <string>

#include "tape/layout.h"

// The name field in double quotes: a byte outside printable ASCII as \xNN,
// a quote and a backslash after a backslash, so that trailing spaces show
// and nothing reaches a terminal as a control.
std::string QuotedName(const std::array<uint8_t, 6>& name);

// The bytes of a file's data blocks as the tape carries them (not its
// header), a binary's address block left out.
uint64_t DataBytes(const Tape& tape, const CatalogueEntry& entry);

// A turbo tape's second file: the blocks its first stage reads.
bool ReadByTurboStage(const Tape& tape, const CatalogueEntry& entry);

// A part of the setup check's test signal, which the checker on the MSX times.
bool CheckSignalPart(const Tape& tape, const CatalogueEntry& entry);
