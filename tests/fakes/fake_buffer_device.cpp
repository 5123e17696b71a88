#include "tests/fakes/fake_buffer_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "output/device_choice.h"

struct FakeBlock {
  uint32_t number;
  std::vector<uint8_t> bytes;
  bool freed = false;
};

FakeBufferDevice& Fake = *new FakeBufferDevice;

namespace {

// Far more waits than any test needs: past it, the code under test is taken
// to be stuck in a loop, and the test binary stops instead of hanging.
constexpr uint32_t HangBound = 1000000;
constexpr uint32_t MillisecondsPerSecond = 1000;

void Record(FakeCall kind, const DeviceBuffer* buffer, uint32_t value, bool exact = false) {
  Fake.calls.push_back({kind, buffer, value, exact});
}

void CountWait() {
  if (++Fake.waitsAndSleeps > HangBound) {
    std::fprintf(stderr, "fake device: the code under test waits without end\n");
    std::abort();
  }
}

void CheckOpen(const char* call) {
  EXPECT_TRUE(Fake.open) << call << " on a device that is not open";
}

bool IsInQueue(const DeviceBuffer* buffer) {
  return std::find(Fake.queue.begin(), Fake.queue.end(), buffer) != Fake.queue.end();
}

}  // namespace

bool FakeBufferDevice::FinishOldest() {
  if (paused || queue.empty()) return false;
  DeviceBuffer* buffer = queue.front();
  queue.pop_front();
  playedSamples += buffer->length;
  buffer->flags |= BufferDone;
  signalled = true;
  return true;
}

void FakeBufferDevice::FinishAll() {
  while (FinishOldest()) {
  }
}

void FakeBufferDevice::PlayFor(uint32_t milliseconds) {
  if (paused) return;
  playBudget += uint64_t{milliseconds} * openRate / MillisecondsPerSecond;
  while (!queue.empty() && queue.front()->length <= playBudget) {
    playBudget -= queue.front()->length;
    FinishOldest();
  }
  if (queue.empty()) playBudget = 0;  // an idle device plays nothing ahead
}

void FakeBufferDevice::Signal() { signalled = true; }

void FakeBufferDevice::Stop() {
  onWait = [](uint32_t) {};
  onSleep = [](uint32_t) {};
}

size_t FakeBufferDevice::Count(FakeCall kind) const {
  return static_cast<size_t>(std::count_if(
      calls.begin(), calls.end(), [&](const FakeCallRecord& c) { return c.kind == kind; }));
}

std::vector<FakeCall> FakeBufferDevice::Kinds() const {
  std::vector<FakeCall> kinds;
  for (const FakeCallRecord& c : calls) kinds.push_back(c.kind);
  return kinds;
}

FakeBufferDevice::FakeBufferDevice()
    : onWait([](uint32_t) { Fake.FinishOldest(); }), onSleep([](uint32_t) { Fake.FinishAll(); }) {}

void FakeBufferDevice::Restore() { *this = FakeBufferDevice{}; }

void FakeAudioTest::SetUp() { ResetAudioState(); }

void FakeAudioTest::TearDown() { SetUp(); }

void ResetAudioState() { Fake.Restore(); }

// --- the device ---

bool FakeBufferDevice::Open(uint32_t rate, bool exact, std::string& refusal) {
  Record(FakeCall::Open, nullptr, rate, exact);
  EXPECT_FALSE(open) << "opened while open";
  const auto refused = refusedRates.find(rate);
  if (refused != refusedRates.end()) {
    refusal = refused->second;
    return false;
  }
  if (exact && inexactRates.count(rate) != 0) {
    refusal = InexactRefusal;
    return false;
  }
  open = true;
  openRate = rate;
  if (signalOnOpen) signalled = true;
  return true;
}

bool FakeBufferDevice::Queue(DeviceBuffer& buffer) {
  Record(FakeCall::Queue, &buffer, buffer.length);
  CheckOpen("Queue");
  EXPECT_FALSE(IsInQueue(&buffer)) << "queued twice";
  EXPECT_EQ(buffer.flags & BufferQueued, 0u) << "queued before it was taken back";
  if (failedQueues.count(queues++) != 0) return false;
  buffer.flags = (buffer.flags | BufferQueued) & ~BufferDone;
  queue.push_back(&buffer);
  written.emplace_back(buffer.data, buffer.data + buffer.length);
  return true;
}

void FakeBufferDevice::TakeBack(DeviceBuffer& buffer) {
  Record(FakeCall::TakeBack, &buffer, buffer.length);
  CheckOpen("TakeBack");
  if (IsInQueue(&buffer)) {
    ADD_FAILURE() << "taken back while queued";
    return;
  }
  buffer.flags &= ~BufferQueued;
}

void FakeBufferDevice::Pause() {
  Record(FakeCall::Pause, nullptr, 0);
  CheckOpen("Pause");
  paused = true;
}

void FakeBufferDevice::Restart() {
  Record(FakeCall::Restart, nullptr, 0);
  CheckOpen("Restart");
  paused = false;
}

bool FakeBufferDevice::PlayedCount(uint32_t& count) {
  CheckOpen("PlayedCount");
  const auto samples = static_cast<uint32_t>(playedSamples - positionLag);
  Record(FakeCall::Position, nullptr, samples);
  if (!positionKnown) return false;
  count = samples;
  return true;
}

void FakeBufferDevice::Reset() {
  Record(FakeCall::Reset, nullptr, 0);
  CheckOpen("Reset");
  for (DeviceBuffer* buffer : queue) buffer->flags |= BufferDone;
  if (!queue.empty()) signalled = true;
  queue.clear();
  paused = false;
}

void FakeBufferDevice::Close() {
  Record(FakeCall::Close, nullptr, 0);
  CheckOpen("Close");
  EXPECT_TRUE(queue.empty()) << "closed with buffers queued";
  open = false;
}

DeviceHealth FakeBufferDevice::Health(uint64_t& gap) {
  CheckOpen("Health");
  ++checks;
  if (health == DeviceHealth::RanDry) gap = gapSamples;
  return health;
}

uint32_t FakeBufferDevice::GraceMs() {
  CheckOpen("GraceMs");
  return graceMs;
}

void FakeBufferDevice::Finish() {
  CheckOpen("Finish");
  if (finishes++ == 0) queuesAtFinish = queues;
}

bool FakeBufferDevice::WaitForBuffer(uint32_t milliseconds) {
  Record(FakeCall::Wait, nullptr, milliseconds);
  CountWait();
  if (!signalled) onWait(milliseconds);
  if (signalled) {
    signalled = false;
    return true;
  }
  clock += milliseconds;
  return false;
}

void FakeBufferDevice::Sleep(uint32_t milliseconds) {
  Record(FakeCall::Sleep, nullptr, milliseconds);
  CountWait();
  onSleep(milliseconds);
  clock += milliseconds;
}

uint32_t FakeBufferDevice::NowMs() { return clock; }

// --- memory ---

uint8_t* FakeBufferDevice::Allocate(uint32_t bytes) {
  Record(FakeCall::Alloc, nullptr, bytes);
  const auto number = static_cast<uint32_t>(blocks.size());
  if (failedAllocs.count(number) != 0) {
    blocks.push_back(nullptr);
    return nullptr;
  }
  blocks.push_back(std::make_unique<FakeBlock>(FakeBlock{number, std::vector<uint8_t>(bytes)}));
  return blocks.back()->bytes.data();
}

void FakeBufferDevice::Free(uint8_t* data) {
  const auto block = std::find_if(blocks.begin(), blocks.end(), [data](const auto& b) {
    return b != nullptr && b->bytes.data() == data;
  });
  if (block == blocks.end()) {
    ADD_FAILURE() << "freed memory Allocate never gave";
    Record(FakeCall::Free, nullptr, 0);
    return;
  }
  Record(FakeCall::Free, nullptr, (*block)->number);
  EXPECT_FALSE((*block)->freed) << "freed twice";
  (*block)->freed = true;
}

// --- the choice of device: the fake is the one device there is ---

std::vector<std::string> ListedDevices() { return {}; }
