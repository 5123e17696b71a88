#pragma once
// The sound port as the player's sink: units are gathered and written to the
// port a few tens of milliseconds at a time, so that the port is called in
// large writes and the keys and the progress line still run that often.
#include <cstdint>
#include <vector>

#include "output/sound_port.h"
#include "synth/unit_sink.h"

class PortSink final : public UnitSink {
 public:
  explicit PortSink(SoundPort& port);
  PortSink(const PortSink&) = delete;
  PortSink& operator=(const PortSink&) = delete;

  bool begin(AppendTarget& target) override;
  void finish(const AppendTarget& target) override;

  // Writes what is gathered. False once the port has failed.
  bool Flush();

  // Samples the player has given, written or still gathered.
  uint64_t Taken() const { return taken_; }

  // Drops what is gathered and what the port has not yet played (a skip):
  // gives how many of the samples taken will never be played.
  uint64_t Discard();

 private:
  SoundPort& port_;
  std::vector<uint8_t> gathered_;
  size_t filled_ = 0;
  uint64_t taken_ = 0;
  bool failed_ = false;
};
