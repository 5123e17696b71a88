/*
 * Plays a tape into a sink that turns each finished unit into floats, then adds the closing
 * silence. RenderedImage only lays the image out first and goes on through RenderedTape.
 */
#include "tests/support/rendered_signal.h"

#include "formats/cas_image.h"
#include "synth/player_control.h"
#include "synth/tape_renderer.h"
#include "synth/unit_sink.h"

namespace {

constexpr float CentreLevel = 128.0f;  // of unsigned 8-bit samples
constexpr float FullScale = 128.0f;
// A recording goes on a little after the tape ends: half a second.
constexpr uint32_t TrailingSilencePart = 2;

class FloatSink : public UnitSink {
 public:
  explicit FloatSink(std::vector<float>& out) : out_(out) {}
  bool begin(AppendTarget& target) override {
    // Each unit overwrites the same area, so finish must convert it before the next begin.
    target = {area_, 0};
    return true;
  }
  void finish(const AppendTarget& target) override {
    for (uint32_t i = 0; i < target.length; ++i)
      out_.push_back((area_[i] - CentreLevel) / FullScale);
  }

 private:
  // Refers to the caller's vector, which must outlive the sink.
  std::vector<float>& out_;
  uint8_t area_[LargestUnitSamples];
};

}  // namespace

std::vector<float> RenderedImage(const std::vector<uint8_t>& image,
                                 const SignalSettings& settings) {
  return RenderedTape(LayOutCasImage(image, settings.pauseMs).tape, settings);
}

std::vector<float> RenderedTape(const Tape& tape, const SignalSettings& settings) {
  std::vector<float> samples;
  FloatSink sink(samples);
  PlayerControl control;
  TapeRenderer(settings, control).Play(tape, sink);
  // At a rate of 48000 this adds 24000 samples at 0, the centre level.
  samples.resize(samples.size() + settings.rate / TrailingSilencePart, 0.0f);
  return samples;
}
