/*
 * Makes each input by a fixed rule, the varied ones from a single generator with a constant seed,
 * so the bytes are the same on every run. The cases draw from that generator in turn: adding,
 * removing or moving a draw changes the random inputs after it.
 */
#include "tests/support/lz4_inputs.h"

#include <random>

#include "tape/turbo_format.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t LongestShort = 20;
constexpr size_t RunLength = 1000;
constexpr size_t LongLiterals = 400;  // past 15 + 255: two length bytes
constexpr size_t LongMatch = 300;     // past 4 + 15 + 255
constexpr size_t Periods = 7;         // matches one to seven bytes back
constexpr uint8_t Fill = 0xFF;        // an unused ROM's bytes

Bytes Random(std::mt19937& random, size_t count) {
  Bytes bytes(count);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  return bytes;
}

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

Bytes Text(std::mt19937& random, size_t count) {
  const char* words[] = {"the ",   "tape ",   "loader ", "reads ", "each ",  "block ",
                         "at ",    "speed, ", "then ",   "MSX ",   "bytes ", "of ",
                         "RAM.\n", "CLOAD ",  "RUN ",    "a ",     "file "};
  Bytes text;
  while (text.size() < count) {
    // The length check here cuts the last word short, so the text is exactly count bytes long.
    for (const char* c = words[random() % std::size(words)]; *c && text.size() < count; ++c) {
      text.push_back(static_cast<uint8_t>(*c));
    }
  }
  return text;
}

// What a cartridge's code looks like: its header, calls and loads of a few
// addresses, tables, messages, and the unused end filled.
Bytes RomLike(std::mt19937& random, size_t count) {
  constexpr uint8_t Call = 0xCD, LoadA = 0x3E, LoadHl = 0x21, Return = 0xC9;
  constexpr size_t Addresses = 12, TableEntries = 32, FillFrom = 3 * TurboBlockBytes / 4;
  Bytes rom = {'A', 'B', 0x10, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes addresses = Random(random, 2 * Addresses);
  while (rom.size() < FillFrom) {
    switch (random() % 4) {
      case 0:
        for (const uint8_t op : {Call, LoadHl}) {
          // Even, from 0 to 22, so that it picks both bytes of one address. Few addresses used
          // often give the short repeats that calls in real code have.
          const size_t pick = 2 * (random() % Addresses);
          Append(rom, {op, addresses[pick], addresses[pick + 1]});
        }
        break;
      case 1:
        Append(rom, {LoadA, static_cast<uint8_t>(random() % 16), Return});
        break;
      case 2:
        for (size_t entry = 0; entry < TableEntries; ++entry) {
          Append(rom, {static_cast<uint8_t>(entry * 6), 0x80});
        }
        break;
      default:
        Append(rom, Text(random, 1 + random() % 24));
    }
  }
  // The last piece may run past FillFrom: the first resize cuts it there, the second pads up to
  // count. Of 4096 bytes the last 1024 are Fill.
  rom.resize(FillFrom);
  rom.resize(count, Fill);
  return rom;
}

Bytes Overlapping() {
  Bytes bytes;
  for (size_t period = 1; period <= Periods; ++period) {
    for (size_t i = 0; i < TurboBlockBytes / Periods; ++i) {
      // Period 3 writes d, e, f over and over, so a match three bytes back copies bytes it has
      // only just written. Each period gets 4096 / 7 = 585 bytes, 4095 in all.
      bytes.push_back(static_cast<uint8_t>('a' + i % period + period));
    }
  }
  return bytes;
}

}  // namespace

std::vector<Lz4Input> Lz4Inputs() {
  std::mt19937 random(1);
  std::vector<Lz4Input> inputs = {{"empty", {}}};
  for (size_t count = 1; count <= LongestShort; ++count) {
    Bytes bytes;
    for (size_t i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>("abc"[i % 3]));
    inputs.push_back({"short" + std::to_string(count), bytes});
  }
  inputs.push_back({"zeros", Bytes(TurboBlockBytes)});
  Bytes run = Text(random, 100);
  run.resize(run.size() + RunLength, 'A');
  Append(run, Text(random, 100));
  inputs.push_back({"run", run});
  inputs.push_back({"random", Random(random, TurboBlockBytes)});
  inputs.push_back({"text", Text(random, TurboBlockBytes)});
  inputs.push_back({"rom", RomLike(random, TurboBlockBytes)});
  Bytes longOnes = Random(random, LongLiterals);
  const Bytes repeated = Random(random, LongMatch);
  Append(longOnes, repeated);
  Append(longOnes, Random(random, LongLiterals));
  // The second copy starts 700 bytes after the first (300 of its own and 400 random), a match of
  // 300: 4 + 15 + 255 leaves 26 for a second length byte.
  Append(longOnes, repeated);
  // An LZ4 block ends in literals, so this text lets the match before it run to its full length.
  Append(longOnes, Text(random, 50));
  inputs.push_back({"long", longOnes});
  inputs.push_back({"overlapping", Overlapping()});
  return inputs;
}
