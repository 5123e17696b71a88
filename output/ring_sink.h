#pragma once
#include "synth/unit_sink.h"

// The sound output as the renderer's sink: each unit fills one slot of the
// ring, which is queued on the device as soon as the unit is made.
class RingSink final : public UnitSink {
 public:
  bool begin(AppendTarget& target) override;
  void finish(const AppendTarget& target) override;
};
