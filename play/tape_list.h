#pragma once
// The text of --list: what the tape holds and what to type on the MSX for
// each file, made from the layout alone, in the catalogue's language.
#include <cstdint>
#include <string>
#include <vector>

#include "tape/catalogue_facts.h"
#include "tape/layout.h"
#include "texts/texts.h"

// The lines, each ending as the catalogue's texts do: the heading, then for
// each file its row (number, quoted name, kind, bytes, a binary's
// addresses, where it starts and how long it plays, m:ss) and an indented
// line on what to type; for a timed image also the blocks it holds.
// pieceStarts: the sample each piece starts at, one more for the tape's end
// (CountTapeSamples), at sampleRate.
std::vector<std::string> TapeListLines(const Layout& layout,
                                       const std::vector<uint64_t>& pieceStarts,
                                       uint32_t sampleRate, Language language);

// The columns a line takes on a terminal: a character outside ASCII (all
// of the catalogue's are Japanese) takes two; the line end none.
size_t DisplayColumns(const std::string& line);
