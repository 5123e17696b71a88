#pragma once
// The sound port over a device that takes buffers (output/buffer_device.h)
// and the ring of 32 of them in front of it (output/wave_ring.h): a write
// fills slots, the tape's end is the ring's finish, the drain the ring's
// drain.
#include <memory>
#include <optional>
#include <utility>

#include "output/buffer_device.h"
#include "output/sound_port.h"
#include "output/wave_ring.h"

class RingPort : public SoundPort {
 public:
  // Over a device that outlives the port.
  explicit RingPort(BufferDevice& device) : device_(device) {}
  // Over a device of its own.
  explicit RingPort(std::unique_ptr<BufferDevice> device)
      : owned_(std::move(device)), device_(*owned_) {}
  ~RingPort() override;
  bool Open(uint32_t rate, bool exact, std::string& error) override;
  bool Write(const uint8_t* samples, size_t count) override;
  bool PlayedPosition(uint64_t& position) override;
  void Finish() override;
  bool Drain() override;
  void Wait(uint32_t milliseconds) override;
  void Abort() override;
  uint64_t Discard() override;
  PortHealth Health() const override;
  uint32_t Rate() const override { return rate_; }

 private:
  void Close();
  std::unique_ptr<BufferDevice> owned_;  // null when the device is another's
  BufferDevice& device_;
  std::optional<WaveRing> ring_;  // once open
  uint32_t rate_ = 0;
  bool open_ = false;
};
