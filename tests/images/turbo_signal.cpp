/*
 * Turns turbo blocks into samples in two steps: TurboBlockBytesOf frames a payload with its header
 * and CRC, and TurboSignalOfBytes plays such bytes through a Writer. The Writer only ever appends,
 * so the order of its calls is the order of the sound. Since the second step takes the bytes as
 * given, a test can damage them in between.
 */
#include "tests/images/turbo_signal.h"

#include <algorithm>

#include "tape/crc16.h"
#include "tape/turbo_format.h"

namespace {

constexpr uint32_t MillisecondsPerSecond = 1000;
constexpr int BitsPerByte = 8;
constexpr uint8_t LowByte = 0xFF;

class Writer {
 public:
  Writer(uint32_t speed, uint32_t rate, float level)
      : rate_(rate),
        level_(level),
        short_(TurboCycleSamples(speed, rate, false)),
        long_(TurboCycleSamples(speed, rate, true)) {}

  void Level(float level, uint32_t samples) { samples_.insert(samples_.end(), samples, level); }
  void Cycle(uint32_t samples) {
    Level(level_, HighHalfSamples(samples));
    Level(-level_, LowHalfSamples(samples));
  }
  void Pilot(uint32_t ms) {
    // The product is taken in 64 bits and before the divisions, which round down to whole cycles:
    // 100 ms at 48000 are 4800 samples, or 240 cycles if a short one has 20 samples.
    const uint64_t cycles = uint64_t{ms} * rate_ / MillisecondsPerSecond / short_;
    for (uint64_t i = 0; i < cycles; ++i) Cycle(short_);
  }
  // A high half a whole short cycle long, then the short cycle's low half.
  void Mark() {
    Level(level_, short_);
    Level(-level_, LowHalfSamples(short_));
  }
  void Byte(uint8_t byte) {
    // The most significant bit goes first, a long cycle for 1 and a short one for 0: 0x80 is one
    // long cycle and seven short.
    for (int bit = BitsPerByte - 1; bit >= 0; --bit) Cycle((byte >> bit & 1) ? long_ : short_);
  }
  void Silence(uint32_t ms) { Level(0.0f, ms * rate_ / MillisecondsPerSecond); }
  // Moves the samples out, so this must be the last call on a writer.
  std::vector<float> Take() { return std::move(samples_); }

 private:
  uint32_t rate_;
  float level_;
  uint32_t short_;
  uint32_t long_;
  std::vector<float> samples_;
};

}  // namespace

std::vector<uint8_t> TurboBlockBytesOf(const TurboTestBlock& block) {
  // The header has 16 bits for the length, so a payload may have at most 65535 bytes. A length of
  // 300 is 0x012C: low is 0x2C and high is 0x01.
  const auto length = static_cast<uint16_t>(block.payload.size());
  const auto low = static_cast<uint8_t>(length & LowByte);
  const auto high = static_cast<uint8_t>(length >> BitsPerByte);
  std::vector<uint8_t> bytes(TurboHeaderBytes + block.payload.size());
  bytes[0] = block.number;
  bytes[1] = block.flags;
  bytes[2] = low;
  bytes[3] = high;
  bytes[4] = TurboHeaderCheck(block.number, block.flags, low, high);
  std::copy(block.payload.begin(), block.payload.end(), bytes.begin() + TurboHeaderBytes);
  // Taken before the CRC's own bytes are appended, so it covers the header with its check and the
  // payload. It is stored high byte first, unlike the length.
  const uint16_t crc = Crc16(bytes.data(), bytes.size());
  bytes.push_back(static_cast<uint8_t>(crc >> BitsPerByte));
  bytes.push_back(static_cast<uint8_t>(crc & LowByte));
  return bytes;
}

std::vector<float> TurboSignalOfBytes(const std::vector<std::vector<uint8_t>>& blocks,
                                      uint32_t speed, uint32_t rate, float level,
                                      uint32_t silenceMs) {
  Writer writer(speed, rate, level);
  writer.Silence(silenceMs);
  bool first = true;
  for (const std::vector<uint8_t>& block : blocks) {
    // Only the first block gets the long pilot; the flag is cleared once that is written.
    writer.Pilot(first ? FirstPilotMs : PilotMs);
    first = false;
    writer.Mark();
    for (const uint8_t byte : block) writer.Byte(byte);
  }
  // No mark follows this pilot, so it begins no block. With no blocks at all, the signal is
  // silence, this tail and silence again.
  writer.Pilot(TailMs);
  writer.Silence(silenceMs);
  return writer.Take();
}

std::vector<float> TurboSignal(const std::vector<TurboTestBlock>& blocks, uint32_t speed,
                               uint32_t rate, float level, uint32_t silenceMs) {
  std::vector<std::vector<uint8_t>> onTape;
  for (const TurboTestBlock& block : blocks) onTape.push_back(TurboBlockBytesOf(block));
  return TurboSignalOfBytes(onTape, speed, rate, level, silenceMs);
}
