#include "synth/kept_frames.h"

#include <cstring>

// A byte's frame depends only on the byte, the carry it starts from and the
// settings, which are fixed. Where a bit is a whole number of samples (48000 Hz at 1200 to
// 9600 baud) a frame ends on the carry it started from, so every later frame
// of the same byte is the same samples: those are kept and copied, which
// costs a fraction of making them. Other frames are always made.
namespace {

constexpr uint32_t KeptFrameCapacity = 440;  // a frame at 1200 baud and 48000 Hz
constexpr int ByteValues = 256;

struct KeptFrame {
  uint32_t carryBits = 0;  // the carry at its start and end, bit for bit
  uint32_t length = 0;     // 0 while none is kept
  uint8_t samples[KeptFrameCapacity];
};

// The carry bit for bit (std::bit_cast, which the WebAssembly build's
// library lacks).
uint32_t CarryBits(float carry) {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof carry);
  std::memcpy(&bits, &carry, sizeof bits);
  return bits;
}

}  // namespace

struct KeptFrames::Store {
  KeptFrame frames[ByteValues];
};

KeptFrames::KeptFrames(const SignalSettings& settings)
    : settings_(settings), store_(std::make_unique<Store>()) {}
KeptFrames::~KeptFrames() = default;

void KeptFrames::Append(AppendTarget& target, float& carry, uint8_t byte) {
  KeptFrame& kept = store_->frames[byte];
  const uint32_t carryBits = CarryBits(carry);
  if (kept.length != 0 && kept.carryBits == carryBits) {
    std::memcpy(target.data + target.length, kept.samples, kept.length);
    target.length += kept.length;
    return;
  }
  const uint32_t start = target.length;
  WriteByteFrame(target, settings_, carry, byte);
  const uint32_t length = target.length - start;
  if (length > KeptFrameCapacity || CarryBits(carry) != carryBits) return;
  kept.carryBits = carryBits;
  kept.length = length;
  std::memcpy(kept.samples, target.data + start, length);
}
