#pragma once
// The sound port as the player's sink: units are gathered and written to the
// port a few tens of milliseconds at a time, so that the port is called in
// large writes and the keys and the progress line still run that often.
#include <cstdint>
#include <vector>

#include "output/sound_port.h"
#include "synth/tape_player.h"

class PortSink {
 public:
  explicit PortSink(SoundPort& port);
  ~PortSink();
  PortSink(const PortSink&) = delete;
  PortSink& operator=(const PortSink&) = delete;

  // The player's sink; it feeds this object while the object lives.
  const UnitSink& Units() const;

  // Writes what is gathered. False once the port has failed.
  bool Flush();

  // Samples the player has given, written or still gathered.
  uint64_t Taken() const { return taken_; }

  bool Begin(AppendTarget& target);
  void End(const AppendTarget& target);

 private:
  SoundPort& port_;
  std::vector<uint8_t> gathered_;
  size_t filled_ = 0;
  uint64_t taken_ = 0;
  bool failed_ = false;
};
