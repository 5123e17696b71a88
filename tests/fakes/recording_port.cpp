/*
 * Acts as the sound port while holding no state of its own: every method reads or changes the one
 * shared record. A test resets the record, scripts it, runs the program, then reads what happened,
 * even after the port is destroyed. The record's health decides whether writes, position queries
 * and drains succeed.
 */
#include "tests/fakes/recording_port.h"

#include <algorithm>
#include <memory>

namespace {

PortRecord SharedRecord;

class RecordingPort : public SoundPort {
 public:
  bool Open(uint32_t rate, bool exact, std::string& error) override {
    const auto refused = Recorded.refusedRates.find(rate);
    if (refused != Recorded.refusedRates.end()) {
      error = refused->second;
      return false;
    }
    if (exact && Recorded.inexactRates.count(rate) != 0) {
      error = "only converted";
      return false;
    }
    Recorded.openRate = rate;
    return true;
  }
  bool Write(const uint8_t* samples, size_t count) override {
    if (Recorded.health.state != PortState::Playing) return false;
    if (count > 0 && Recorded.beforeWrite) Recorded.beforeWrite(Recorded);
    // Checked again because the hook may have just failed the port; such a write keeps none of its
    // samples.
    if (Recorded.health.state != PortState::Playing) return false;
    Recorded.samples.insert(Recorded.samples.end(), samples, samples + count);
    return true;
  }
  bool PlayedPosition(uint64_t& position) override {
    // The lag is capped at what was taken, so the subtraction cannot wrap: 100 samples with 30
    // unplayed give 70, with 200 unplayed 0.
    position =
        Recorded.samples.size() - std::min<uint64_t>(Recorded.unplayed, Recorded.samples.size());
    return Recorded.health.state == PortState::Playing;
  }
  void Finish() override { Recorded.finished = true; }
  bool Drain() override {
    Recorded.drained = true;
    return Recorded.health.state == PortState::Playing;
  }
  void Wait(uint32_t) override {}
  void Abort() override { Recorded.aborted = true; }
  uint64_t Discard() override {
    const uint64_t dropped = std::min<uint64_t>(Recorded.unplayed, Recorded.samples.size());
    Recorded.samples.resize(Recorded.samples.size() - dropped);
    // With the tail gone the lag must go too, or the position would fall back: 100 samples with 30
    // unplayed stand at 70 before and after.
    Recorded.unplayed = 0;
    ++Recorded.discards;
    Recorded.discarded += dropped;
    Recorded.discardedAt = Recorded.samples.size();
    return dropped;
  }
  PortHealth Health() const override { return Recorded.health; }
  uint32_t Rate() const override { return Recorded.openRate; }
};

}  // namespace

PortRecord& Recorded = SharedRecord;

void ResetPortRecord() { SharedRecord = PortRecord{}; }

std::unique_ptr<SoundPort> MakeSoundPort(const std::string&) {
  return std::make_unique<RecordingPort>();
}
