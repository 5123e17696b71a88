#pragma once
// The setup check's tape: a checker program of our own (msx/checker.asm)
// that BLOAD"CAS:",R loads at 1200 baud and runs, then a test signal that
// it times edge by edge and judges on the MSX's own screen. Both sides
// read this file: the player lays the signal out from it, the checker's
// constants are the same figures.
//
// The signal is parts in a fixed order. Every part opens with a lead, a
// symmetric tone slower than anything in a body, so that the checker finds
// it whatever came before; then the part's number as that many cycles of
// twice the lead's tone (the index), so that a part lost in a dropout is
// known as lost, not taken for the next; then two lead cycles close the
// index, and the body follows at once. (An index slower than the lead
// loses edges in a quiet signal's long halves, which the input's coupling
// pulls towards the middle.) Every cycle is written as the program
// writes its others: its first half at the high level unless inverted.
#include <array>
#include <cstdint>

// The checker's own file on the tape, at the BIOS's slowest speed, so that
// it loads on the worst setup the check is there to judge.
constexpr int32_t CheckerBaud = 1200;
constexpr uint32_t CheckerPauseMs = 1500;  // silence after it: BLOAD's ,R starts it

// The lead: a first one long enough for the checker to print its title
// and start listening; the others give it time to judge and print the
// part before.
constexpr uint32_t LeadHz = 700;
constexpr uint32_t FirstLeadMs = 1500;
constexpr uint32_t LeadMs = 600;
constexpr uint32_t IndexHz = 1400;      // the index's cycles: one per part number
constexpr uint32_t IndexEndCycles = 2;  // lead cycles between the index and the body
// A last lead after the last part: its body's end. (Named apart from the
// turbo tape's tail, tape/turbo_format.h, which the player includes too.)
constexpr uint32_t CheckTailMs = 600;

enum class CheckPart : uint8_t {
  Polarity = 1,  // asymmetric cycles: which way round the signal arrives
  Bios1200,      // random bits as the BIOS writes them, at each of its speeds
  Bios2400,
  Bios3600,   // the BIOS's ceiling, as --turbo plays the BIOS's own blocks
  Turbo4000,  // random bits as turbo blocks carry them, at each turbo speed
  Turbo5000,
  Turbo6000,
  Turbo7000,
  Turbo8000,
  Turbo9000,
  Turbo10000,
};
constexpr uint8_t CheckPartCount = 11;

// Polarity: cycles of PolarityHz whose first (high) third is short and
// whose low two thirds long, for PolarityMs.
constexpr uint32_t PolarityHz = 1200;
constexpr uint32_t PolarityHighThirds = 1;
constexpr uint32_t PolarityLowThirds = 2;
constexpr uint32_t PolarityMs = 500;

// The BIOS parts: random bits in the BIOS's cycles (a 0 one cycle at the
// baud rate, a 1 two cycles at twice it), no bytes framed, for BiosPartMs.
constexpr std::array<int32_t, 3> CheckBiosBauds = {1200, 2400, 3600};
constexpr uint32_t BiosPartMs = 1000;

// The turbo parts: a pilot of short cycles (the checker measures the speed
// from it as the loader does), then random bits, each speed of
// TurboSpeeds (tape/turbo_format.h) in turn, cycles as TurboCycleSamples.
constexpr uint32_t CheckTurboPilotMs = 100;
constexpr uint32_t TurboPartMs = 1000;

// The random bits: a 16-bit Galois LFSR, restarted at each part, a bit a
// step (the low bit before the shift).
constexpr uint16_t CheckLfsrSeed = 0xACE1;
constexpr uint16_t CheckLfsrTaps = 0xB400;
constexpr bool NextCheckBit(uint16_t& state) {
  const bool bit = (state & 1) != 0;
  state = static_cast<uint16_t>(state >> 1);
  if (bit) state ^= CheckLfsrTaps;
  return bit;
}
