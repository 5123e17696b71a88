#pragma once
// The sound port over a wave-out device and the ring of 32 buffers in front
// of it (output/wave_ring.h): a write fills slots, the tape's end is the
// ring's finish, the drain the ring's drain.
#include <optional>

#include "output/sound_port.h"
#include "output/wave_device.h"
#include "output/wave_ring.h"

class RingPort : public SoundPort {
 public:
  // The output chosen by name (output/device_choice.h); empty: the default.
  explicit RingPort(std::string device = {});
  ~RingPort() override;
  bool Open(uint32_t rate, bool exact, std::string& error) override;
  bool Write(const uint8_t* samples, size_t count) override;
  bool PlayedPosition(uint64_t& position) override;
  void Finish() override;
  bool Drain() override;
  void Wait(uint32_t milliseconds) override;
  void Abort() override;
  PortHealth Health() const override;
  uint32_t Rate() const override { return rate_; }

 private:
  void Close();
  WaveOutput output_;
  std::optional<WaveRing> ring_;  // once open
  uint32_t rate_ = 0;
  bool open_ = false;
};
