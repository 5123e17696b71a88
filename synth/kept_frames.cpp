#include "synth/kept_frames.h"

#include <bit>
#include <cstring>

#include "synth/settings.h"

// A byte's frame depends only on the byte, the carry it starts from and the
// settings. Where a bit is a whole number of samples (48000 Hz at 1200 to
// 9600 baud) a frame ends on the carry it started from, so every later frame
// of the same byte is the same samples: those are kept and copied, which
// costs a fraction of making them. Other frames are always made.
namespace {

constexpr uint32_t KeptFrameCapacity = 440;  // a frame at 1200 baud and 48000 Hz
constexpr int ByteValues = 256;

struct KeptFrame {
  uint32_t carryBits;  // PhaseCarry at its start and end, bit for bit
  uint32_t length;     // 0 while none is kept
  uint8_t samples[KeptFrameCapacity];
};

struct FrameSettings {
  uint32_t sampleRate;
  int32_t baudRate;
  int8_t volume;
  bool inverted;
  bool operator==(const FrameSettings&) const = default;
};

KeptFrame KeptFrames[ByteValues];
FrameSettings KeptSettings{};

}  // namespace

void AppendByteFrame(AppendTarget& target, uint8_t byte) {
  const FrameSettings settings{SampleRate, BaudRate, Volume, InvertedPolarity};
  if (!(settings == KeptSettings)) {
    for (KeptFrame& kept : KeptFrames) kept.length = 0;
    KeptSettings = settings;
  }
  KeptFrame& kept = KeptFrames[byte];
  const uint32_t carryBits = std::bit_cast<uint32_t>(PhaseCarry);
  if (kept.length != 0 && kept.carryBits == carryBits) {
    std::memcpy(target.data + target.length, kept.samples, kept.length);
    target.length += kept.length;
    return;
  }
  const uint32_t start = target.length;
  WriteByteFrame(target, byte);
  const uint32_t length = target.length - start;
  if (length > KeptFrameCapacity || std::bit_cast<uint32_t>(PhaseCarry) != carryBits) return;
  kept.carryBits = carryBits;
  kept.length = length;
  std::memcpy(kept.samples, target.data + start, length);
}
