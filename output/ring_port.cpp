#include "output/ring_port.h"

#include <algorithm>
#include <cstring>

namespace {

// A slot takes about a byte's worth at 1200 baud: the ring's 32 slots then
// hold as much sound as they did with one unit each.
constexpr uint32_t SlotMs = 10;
constexpr uint32_t MillisecondsPerSecond = 1000;

}  // namespace

RingPort::~RingPort() {
  Close();
  if (ring_) ring_->Release();
}

bool RingPort::Open(uint32_t rate, bool exact, std::string& error) {
  if (!device_.Open(rate, exact, error)) return false;
  rate_ = rate;
  open_ = true;
  ring_.emplace(device_, rate);
  ring_->Allocate();
  return true;
}

bool RingPort::Write(const uint8_t* samples, size_t count) {
  if (!ring_) return false;
  const size_t slotSamples = std::min<size_t>(SlotCapacity, rate_ * SlotMs / MillisecondsPerSecond);
  while (count > 0) {
    if (!ring_->AcquireSlot()) return false;
    WaveSlot& slot = ring_->Current();
    const size_t take = std::min(count, slotSamples);
    std::memcpy(slot.Buffer.data, samples, take);
    slot.Buffer.length = static_cast<uint32_t>(take);
    ring_->SubmitSlot();
    samples += take;
    count -= take;
  }
  return !ring_->Failed();
}

bool RingPort::PlayedPosition(uint64_t& position) {
  return ring_ && ring_->ReadPlayedPosition(position);
}

void RingPort::Finish() {
  if (ring_) ring_->FinishSlots();
}

bool RingPort::Drain() {
  if (!ring_) return false;
  ring_->DrainSlots();
  return !ring_->Failed();
}

void RingPort::Wait(uint32_t milliseconds) { device_.Sleep(milliseconds); }

void RingPort::Abort() { Close(); }

// The ring keeps what it holds: a reset would give back winmm's buffers, and
// its count, its running dry and the held first start would each have to
// take that for no gap. A skip is heard once the queue has played out.
uint64_t RingPort::Discard() { return 0; }

PortHealth RingPort::Health() const {
  if (!ring_) return {};
  if (ring_->Gap()) return {PortState::Gap, ring_->GapSample()};
  if (ring_->Failed()) return {PortState::Lost, 0};
  return {};
}

void RingPort::Close() {
  if (!open_) return;
  device_.Reset();
  device_.Close();
  open_ = false;
}
