#pragma once
// The text of the progress line: which tape plays, how far it is and what is
// heard now. ASCII only (figures, the tape's name, signs and a few words), so
// that no terminal's encoding can garble it.
#include <array>
#include <cstdint>
#include <string>

enum class Heard : uint8_t { Header, Data, Silence, Paused, End, Stopped };

struct ProgressView {
  std::array<uint8_t, 6> name;  // the MSX's name of the file heard
  uint32_t file;                // which file of the tape, from 0
  uint32_t fileCount;
  uint64_t played;  // samples of the tape heard, pauses left out
  uint64_t total;   // samples of the whole tape
  uint32_t sampleRate;
  Heard heard;
  bool pauseDue;  // a pause is asked for and begins at the next block
  // The block of a timed image heard, from 1, and the kind its ID gives;
  // 0 for a tape laid out from bytes.
  uint32_t imageBlock = 0;
  uint8_t imageBlockId = 0;
  // What to type on the MSX for the file heard, while the lead-in of a
  // later one plays (in case the file before does not load it); empty
  // otherwise.
  std::string typing = {};
};

// The columns taken when the terminal does not tell its width.
constexpr int DefaultColumns = 80;

// The line for a terminal of the given columns (0: unknown): at most columns
// - 1 characters, so that it never reaches the last column and wraps. The
// bar narrows first, then goes; then the line is cut. What to type comes
// last, after "type: ".
std::string FormatProgressLine(const ProgressView& view, int columns);

// The MSX's name of a file, a byte outside printable ASCII shown as '?'.
std::string NameText(const std::array<uint8_t, 6>& name);

// Whole seconds as minutes and two-figure seconds, "m:ss".
std::string FormatMinutes(uint64_t seconds);
