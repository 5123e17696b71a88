#include "tests/support/turbo_decoder.h"

#include <cstdio>
#include <stdexcept>

#include "tape/crc16.h"
#include "tape/turbo_format.h"

namespace {

constexpr uint8_t CentreLine = 128;
// Fewer like cycles than any pilot holds, more than a BIOS tone's alike
// runs of whole samples would pass for one by chance.
constexpr size_t PilotRuns = 512;
constexpr int BitsPerByte = 8;
constexpr size_t LengthLowAt = 2, LengthHighAt = 3, CheckAt = 4;

struct Run {
  int level;  // +1 above the centre line, -1 below, 0 on it
  uint64_t length;
};

// Runs above, below and on the centre line; a single sample on it between
// two levels is the renderer's transition and joins the run before.
std::vector<Run> SplitRuns(const std::vector<uint8_t>& samples) {
  std::vector<Run> runs;
  for (size_t i = 0; i < samples.size(); ++i) {
    int level = samples[i] > CentreLine ? 1 : samples[i] < CentreLine ? -1 : 0;
    const bool between = level == 0 && i > 0 && i + 1 < samples.size() &&
                         samples[i - 1] != CentreLine && samples[i + 1] != CentreLine;
    if (between) level = runs.back().level;
    if (!runs.empty() && runs.back().level == level) {
      ++runs.back().length;
    } else {
      runs.push_back({level, 1});
    }
  }
  return runs;
}

class BlockReader {
 public:
  BlockReader(const std::vector<Run>& runs, size_t at, uint64_t shortCycle)
      : runs_(runs), at_(at), short_(shortCycle) {}

  // The next byte, most significant bit first; false where the signal is
  // no cycle pair of one level and the other.
  bool Byte(uint8_t& byte) {
    byte = 0;
    for (int bit = 0; bit < BitsPerByte; ++bit) {
      if (at_ + 1 >= runs_.size() || runs_[at_].level == 0 ||
          runs_[at_ + 1].level != -runs_[at_].level) {
        return false;
      }
      const uint64_t cycle = runs_[at_].length + runs_[at_ + 1].length;
      at_ += 2;
      byte = static_cast<uint8_t>(byte << 1);
      if (cycle == short_) continue;
      if (cycle * ShortCycleQuarters * 2 <= short_ * (LongCycleQuarters + ShortCycleQuarters) ||
          (long_ != 0 && cycle != long_)) {
        throw std::runtime_error("a turbo cycle of " + std::to_string(cycle) +
                                 " samples, short ones being " + std::to_string(short_));
      }
      long_ = cycle;
      byte |= 1;
    }
    return true;
  }
  size_t At() const { return at_; }
  uint64_t Long() const { return long_; }

 private:
  const std::vector<Run>& runs_;
  size_t at_;
  uint64_t short_;
  uint64_t long_ = 0;
};

// Whether the cycles are those of one of the speeds at the rate, as the
// format rounds them (a block of 0s alone shows no long cycle).
bool OfASpeed(uint64_t shortCycle, uint64_t longCycle, uint32_t rate) {
  for (const uint32_t speed : TurboSpeeds) {
    if (shortCycle == TurboCycleSamples(speed, rate, false) &&
        (longCycle == 0 || longCycle == TurboCycleSamples(speed, rate, true))) {
      return true;
    }
  }
  return false;
}

}  // namespace

std::vector<DecodedTurboBlock> DecodeTurbo(const std::vector<uint8_t>& samples, uint32_t rate) {
  const std::vector<Run> runs = SplitRuns(samples);
  std::vector<DecodedTurboBlock> blocks;
  size_t alike = 0;
  for (size_t i = 1; i + 1 < runs.size(); ++i) {
    const Run& run = runs[i];
    const uint64_t pair = runs[i - 1].length + run.length;
    const uint64_t before = i >= 2 ? runs[i - 2].length + runs[i - 1].length : 0;
    if (run.level == 0 || runs[i - 1].level != -run.level) {
      alike = 0;
      continue;
    }
    if (alike < PilotRuns) {
      alike = pair == before ? alike + 1 : 0;
      continue;
    }
    const uint64_t shortCycle = before;
    if (pair == shortCycle) continue;
    alike = 0;
    // The mark: a half of a whole short cycle, then a short low half, each
    // a sample longer or shorter where the renderer's transition joins it.
    const auto near = [](uint64_t length, uint64_t nominal) {
      return length + 1 >= nominal && length <= nominal + 1;
    };
    if (!near(run.length, shortCycle) || !near(runs[i + 1].length, LowHalfSamples(shortCycle))) {
      continue;
    }
    BlockReader reader(runs, i + 2, shortCycle);
    std::vector<uint8_t> bytes(TurboHeaderBytes);
    bool whole = true;
    for (uint8_t& byte : bytes) whole = whole && reader.Byte(byte);
    if (!whole || bytes[CheckAt] != TurboHeaderCheck(bytes[0], bytes[1], bytes[LengthLowAt],
                                                     bytes[LengthHighAt])) {
      continue;
    }
    const size_t length = bytes[LengthLowAt] | size_t{bytes[LengthHighAt]} << BitsPerByte;
    bytes.resize(TurboHeaderBytes + length + TurboCheckBytes);
    for (size_t b = TurboHeaderBytes; b < bytes.size(); ++b) {
      if (!reader.Byte(bytes[b])) throw std::runtime_error("a turbo block cut short");
    }
    if (!OfASpeed(shortCycle, reader.Long(), rate)) {
      throw std::runtime_error("turbo cycles of " + std::to_string(shortCycle) + " and " +
                               std::to_string(reader.Long()) + " samples: of no speed at " +
                               std::to_string(rate) + " Hz");
    }
    const size_t checked = TurboHeaderBytes + length;
    const auto stored = static_cast<uint16_t>(bytes[checked] << BitsPerByte | bytes[checked + 1]);
    blocks.push_back({bytes[0], bytes[1],
                      std::vector<uint8_t>(bytes.begin() + TurboHeaderBytes,
                                           bytes.begin() + static_cast<long>(checked)),
                      Crc16(bytes.data(), checked) == stored});
    i = reader.At();
  }
  return blocks;
}

std::string DescribeTurbo(const std::vector<DecodedTurboBlock>& blocks) {
  std::string text;
  char field[64];
  for (const DecodedTurboBlock& block : blocks) {
    std::snprintf(field, sizeof field, "block %u flags %02X length %zu crc %s ", block.number,
                  block.flags, block.payload.size(), block.crcGood ? "ok" : "bad");
    text += field;
    for (const uint8_t byte : block.payload) {
      std::snprintf(field, sizeof field, "%02X", byte);
      text += field;
    }
    text += '\n';
  }
  return text;
}
