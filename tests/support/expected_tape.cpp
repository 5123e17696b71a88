#include "tests/support/expected_tape.h"

#include <algorithm>

namespace {

// Tone and silence lengths in 1/1200 s; each sends one unit more than
// baud x L / 1200 whole units.
constexpr uint64_t LongToneLength = 800, ShortToneLength = 200, SilenceLength = 100;
uint64_t Units(uint64_t length, int32_t baud) {
  return static_cast<uint64_t>(baud) * length / 1200 + 1;
}

constexpr uint8_t TypeIds[] = {0xEA, 0xD0, 0xD3};  // Save, BSave, CSave
constexpr size_t SaveBlock = 256;

// The text as SAVE sends it: LOAD ends a line at CR and passes over LF, so
// before the text's end (0x1A) each LF that follows no CR goes as CR LF.
std::vector<uint8_t> SentText(const std::vector<uint8_t>& file) {
  std::vector<uint8_t> sent;
  bool ended = false;
  for (uint8_t byte : file) {
    ended = ended || byte == 0x1A;
    if (!ended && byte == '\n' && (sent.empty() || sent.back() != '\r')) sent.push_back('\r');
    sent.push_back(byte);
  }
  return sent;
}

}  // namespace

void ExpectedBlocks::LongTone() { tape.Tone(Units(LongToneLength, baudRate)); }

void ExpectedBlocks::BlockStart(bool longTone) {
  // Silence is whole samples per bit, ten bits a unit.
  tape.Silence(Units(SilenceLength, baudRate), sampleRate / static_cast<uint32_t>(baudRate) * 10);
  tape.Tone(Units(longTone ? LongToneLength : ShortToneLength, baudRate));
}

void ExpectedBlocks::Pause(uint64_t milliseconds) {
  tape.events.push_back({TapeEvent::Silence, milliseconds * sampleRate / 1000, 0});
}

std::vector<TapeEvent> ExpectedRecording(TapeMode mode, const std::vector<uint8_t>& file,
                                         const std::string& name, int32_t baudRate,
                                         uint32_t sampleRate) {
  ExpectedBlocks blocks{baudRate, sampleRate, {}};
  ExpectedTape& tape = blocks.tape;
  blocks.LongTone();
  tape.Repeat(TypeIds[mode], 10);
  tape.Bytes(std::vector<uint8_t>(name.begin(), name.end()));
  blocks.BlockStart(false);
  if (mode == BSave) {
    // BLOAD loads from start to end inclusive: the end is the last address.
    const uint16_t end = file.empty() ? 0 : static_cast<uint16_t>(file.size() - 1);
    tape.Bytes({0x00, 0x00, static_cast<uint8_t>(end), static_cast<uint8_t>(end >> 8), 0x00, 0x00});
  }
  if (mode != Save) {
    tape.Bytes(file);
    if (mode == CSave) tape.Repeat(0x00, 7);
    return tape.events;
  }
  // ASCII: 256-byte blocks; the last always ends in 0x1A fill.
  const std::vector<uint8_t> text = SentText(file);
  for (size_t at = 0;; at += SaveBlock) {
    const size_t take = std::min(SaveBlock, text.size() - at);
    tape.Bytes(std::vector<uint8_t>(text.begin() + static_cast<long>(at),
                                    text.begin() + static_cast<long>(at + take)));
    if (take < SaveBlock) {
      tape.Repeat(0x1A, SaveBlock - take);
      return tape.events;
    }
    blocks.BlockStart(false);
  }
}
