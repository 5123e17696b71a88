#include "record/silence_watch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Below the lowest tone of any baud rate: a recorder's offset, drift and
// a motor's rumble are no signal.
constexpr double DriftCornerHz = 150.0;
// The level is the signal's average magnitude over about this long: many
// cycles of the lowest tone, so that a dropout or a click of a few
// milliseconds barely moves it.
constexpr double LevelSeconds = 0.02;
// The loudest level is taken over about this long: an MSX's header tone
// lasts over a second and reaches it whole, while a pop of a plug put in
// or a recorder's button, tens of milliseconds, leaves it a fraction of
// its own level.
constexpr double LoudestSeconds = 0.2;
// A signal is heard while its level is above this share of the loudest
// level heard (20 dB down): the MSX's tone and bytes are far above it, the
// noise of a line or a recorder well below.
constexpr float HeardShare = 0.1f;
// About -80 dB of full scale: below it, an input holds nothing at all.
constexpr float AbsoluteFloor = 1e-4f;

}  // namespace

SilenceWatch::SilenceWatch(uint32_t sampleRate)
    : blockGain_(
          static_cast<float>(1.0 / (1.0 + 2.0 * std::numbers::pi * DriftCornerHz / sampleRate))),
      levelStep_(static_cast<float>(1.0 - std::exp(-1.0 / (LevelSeconds * sampleRate)))),
      loudestStep_(static_cast<float>(1.0 - std::exp(-1.0 / (LoudestSeconds * sampleRate)))) {}

void SilenceWatch::Feed(std::span<const float> samples) {
  for (const float sample : samples) {
    const float filtered = blockGain_ * (filtered_ + sample - input_);
    filtered_ = filtered;
    input_ = sample;
    const float magnitude = std::fabs(filtered);
    level_ += levelStep_ * (magnitude - level_);
    sustained_ += loudestStep_ * (magnitude - sustained_);
    loudest_ = std::max(loudest_, sustained_);
    ++fed_;
    if (level_ > AbsoluteFloor && level_ >= HeardShare * loudest_) lastHeard_ = fed_;
  }
}
