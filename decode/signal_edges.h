#pragma once
// The recorded signal made square again: slow drift and DC taken out, then a
// threshold with hysteresis at a fraction of the signal's own running peak,
// so a quiet, loud or clipped recording gives the same edges. Each edge is
// timed to a fraction of a sample, where the signal crossed the threshold.
#include <cmath>
#include <cstdint>

struct SignalEdge {
  double time;  // in samples from the first one fed
  bool rising;
};

class SignalEdges {
 public:
  struct Shape {
    // Below this the drift is taken out.
    double driftCornerHz;
    // The threshold's fraction of the signal's running peak.
    float hysteresis;
  };
  // For the BIOS's blocks: half the lowest tone of any baud rate (300 Hz
  // at 600 baud), so the edges stay steep while drift, a motor's rumble and
  // mains hum at 50 or 60 Hz are about 10 dB down; a quarter of the peak,
  // well above noise 12 dB down, well below the flat tops of the square
  // waves, even after AC coupling has tilted them.
  static constexpr Shape BiosShape = {150.0, 0.25f};

  explicit SignalEdges(uint32_t sampleRate, Shape shape = BiosShape);

  // Takes the sample at index; true when an edge fell before it.
  bool Step(float sample, uint64_t index, SignalEdge& edge) {
    // A NaN or an infinity (a float file's) holds no level: the sample
    // before stands in, or it would stay in the filter and the peak for good.
    if (!std::isfinite(sample)) sample = input_;
    // One-pole high-pass: the recorder's offset and any slow drift go.
    const float filtered = blockGain_ * (filtered_ + sample - input_);
    filtered_ = filtered;
    input_ = sample;
    const float magnitude = filtered < 0 ? -filtered : filtered;
    // The peak rises by a bounded step a sample: a click of one sample
    // would lift the threshold above the signal for several bytes.
    const float reach = (peak_ > AbsoluteFloor ? peak_ : AbsoluteFloor) * PeakRise;
    peak_ = magnitude > peak_ ? (magnitude < reach ? magnitude : reach) : peak_ * peakDecay_;
    presence_ += presenceStep_ * (magnitude - presence_);
    const float level = peak_ > floor_ ? peak_ : floor_;
    const float threshold = level * hysteresis_;
    const float before = previous_;
    previous_ = filtered;
    if (high_ ? filtered > -threshold : filtered < threshold) return false;
    high_ = !high_;
    // Where the straight line between the two samples crossed the threshold.
    const float crossing = high_ ? threshold : -threshold;
    const float step = filtered - before;
    const float back = step != 0 ? (filtered - crossing) / step : 0.0f;
    edge = {static_cast<double>(index) - static_cast<double>(back), high_};
    return true;
  }

  // The running peak of the signal, of the same scale as the samples.
  float Level() const { return peak_; }
  // The signal's average magnitude over the last half millisecond or so: a
  // square wave's is its peak, noise's well below its peaks.
  float Presence() const { return presence_; }
  // The threshold follows the peak down no further than a fraction of
  // level: inside a block, noise in a pause must not pass for signal.
  void HoldAbove(float level) { floor_ = level > AbsoluteFloor ? level : AbsoluteFloor; }
  void Release() { floor_ = AbsoluteFloor; }

 private:
  // About -80 dB of full scale: below it, a recording holds nothing.
  static constexpr float AbsoluteFloor = 1e-4f;
  // Half again a sample: from the floor to full scale in 23 samples, far
  // within a tone's lead; a click lifts the threshold by half, still below
  // the signal's level.
  static constexpr float PeakRise = 1.5f;

  float hysteresis_;
  float blockGain_;
  float peakDecay_;
  float presenceStep_;
  float presence_ = 0;
  float filtered_ = 0;
  float input_ = 0;
  float previous_ = 0;
  float peak_ = 0;
  float floor_ = AbsoluteFloor;
  bool high_ = false;
};
