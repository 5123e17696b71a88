#pragma once
// The setup check's tape (tape/check_signal.h): the checker program
// (formats/checker.h) as a binary for BLOAD"CAS:",R at CheckerBaud, a
// silence while it starts, then the test signal's parts in order, each a
// file of its own named for what it tries, so that the progress line and
// --list tell the listener which part plays.
#include <array>
#include <cstdint>
#include <vector>

#include "tape/check_signal.h"
#include "tape/layout.h"

// The checker's own file's name.
constexpr std::array<uint8_t, 6> CheckerName = {'C', 'H', 'E', 'C', 'K', ' '};

// A part's name on the tape: POLAR, B1200 to B3600 (the BIOS's speeds),
// T4000 to T10000 (the turbo speeds).
std::array<uint8_t, 6> CheckPartName(CheckPart part);

// The part's random bits (NextCheckBit from CheckLfsrSeed), packed most
// significant first: as many bytes as bits / 8.
std::vector<uint8_t> CheckBitBytes(uint64_t bits);

// The lead's, the index's and the polarity part's cycles.
constexpr CycleShape LeadCycle = {LeadHz, 1, 1};
constexpr CycleShape IndexCycle = {IndexHz, 1, 1};
constexpr CycleShape PolarityCycle = {PolarityHz, PolarityHighThirds, PolarityLowThirds};

// The BIOS parts' bauds and the turbo parts' speeds, by part; 0 for the
// polarity part.
int32_t BiosBaudOf(CheckPart part);
uint32_t TurboSpeedOfPart(CheckPart part);

// The whole tape, the checker's file its first.
Layout LayOutCheck();
