#pragma once
// A scripted buffer device (output/buffer_device.h) under the ring: the
// device, its clock, its waits and its memory. It records each call in order
// and checks what the ring must keep to (a breach is a test failure).
//
// The program has one thread, so the device acts only when the program waits
// or sleeps (through onWait and onSleep) or when a test makes it act. Time is
// virtual: NowMs moves on only by the time waited or slept.
//
// Usage: call ResetAudioState() before and after each test; script the
// fields below; run the code over Fake; read calls and written.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "output/buffer_device.h"

enum class FakeCall {
  Open,
  Queue,
  TakeBack,
  Pause,
  Restart,
  Position,
  Reset,
  Close,
  Wait,
  Sleep,
  Alloc,
  Free
};

struct FakeCallRecord {
  FakeCall kind;
  const DeviceBuffer* buffer;  // Queue, TakeBack: the buffer passed
  // Open: the rate tried; Queue, TakeBack: the buffer's length; Position:
  // the count reported; Wait, Sleep: the milliseconds asked; Alloc: the bytes
  // asked; Free: the block's number (its Alloc's position among the Allocs,
  // from 0).
  uint32_t value;
  bool exact;  // Open: the rate asked for exactly
};

struct FakeBlock;

class FakeBufferDevice : public BufferDevice {
 public:
  // --- What happened ---
  std::vector<FakeCallRecord> calls;
  // The bytes of every buffer accepted by Queue, in the order queued.
  std::vector<std::vector<uint8_t>> written;

  // --- Script ---
  std::map<uint32_t, std::string> refusedRates;  // the open refuses these, with this text
  // Rates the device would only take converted: refused, with
  // InexactRefusal's text, when asked for exactly.
  std::set<uint32_t> inexactRates;
  std::set<uint32_t> failedQueues;  // by Queue number, from 0
  std::set<uint32_t> failedAllocs;  // these Allocs give null
  bool signalOnOpen = false;        // the open leaves a stale signal, as winmm's does
  // The count trails the samples of finished buffers by this much.
  uint32_t positionLag = 0;
  bool positionKnown = true;  // whether the device can tell its count
  // What Health answers, and the gap's sample count it gives with RanDry.
  DeviceHealth health = DeviceHealth::Playing;
  uint64_t gapSamples = 0;
  uint32_t graceMs = 1000;  // what GraceMs answers
  // The device's work while the program waits with no signal pending, and
  // while it sleeps. Defaults: finish the oldest queued buffer; finish all.
  std::function<void(uint32_t milliseconds)> onWait;
  std::function<void(uint32_t milliseconds)> onSleep;

  // --- Device state ---
  bool open = false;
  bool paused = false;              // a paused device finishes nothing
  bool signalled = false;           // a buffer came back since the last wait
  std::deque<DeviceBuffer*> queue;  // queued, oldest first
  uint64_t playedSamples = 0;       // of finished buffers; the count counts these
  uint32_t clock = 0;               // NowMs
  uint32_t openRate = 0;            // the rate of the open
  uint64_t playBudget = 0;          // samples PlayFor has played of the oldest

  // --- Device actions, for hooks and tests ---
  bool FinishOldest();  // sets BufferDone, then signals; false if paused or none
  void FinishAll();
  // Plays in real time at the opened rate: finishes the buffers that this
  // much time completes, carrying a partly played one to the next call.
  void PlayFor(uint32_t milliseconds);
  void Signal();  // a signal for no buffer (a stale one)
  void Stop();    // from now on waits and sleeps finish nothing

  FakeBufferDevice();  // the default hooks
  size_t Count(FakeCall kind) const;
  std::vector<FakeCall> Kinds() const;  // the kinds of calls, in order
  void Restore();                       // as at the start of a process

  std::vector<std::unique_ptr<FakeBlock>> blocks;  // Allocate's, by number
  uint32_t queues = 0;
  uint32_t waitsAndSleeps = 0;  // a bound on them stops a test that hangs
  uint32_t checks = 0;          // Health calls (kept out of calls)
  uint32_t finishes = 0;        // Finish calls (kept out of calls)
  uint32_t queuesAtFinish = 0;  // the queues made before the first of them

  // --- The device ---
  bool Open(uint32_t rate, bool exact, std::string& refusal) override;
  uint8_t* Allocate(uint32_t bytes) override;
  void Free(uint8_t* data) override;
  bool Queue(DeviceBuffer& buffer) override;
  void TakeBack(DeviceBuffer& buffer) override;
  void Pause() override;
  void Restart() override;
  bool PlayedCount(uint32_t& count) override;
  void Reset() override;
  void Close() override;
  DeviceHealth Health(uint64_t& gapSamples) override;
  uint32_t GraceMs() override;
  void Finish() override;
  bool WaitForBuffer(uint32_t milliseconds) override;
  void Sleep(uint32_t milliseconds) override;
  uint32_t NowMs() override;
};

// What the fake's open gives for a rate in inexactRates asked for exactly.
constexpr const char* InexactRefusal = "the device cannot play at this rate exactly";

// Never destroyed, so that slots freed at the end of the process still find it.
extern FakeBufferDevice& Fake;

// Back to the start of a process: Fake.Restore().
// A ring over the fake is released before (its blocks are the fake's).
void ResetAudioState();

// A test on the fake: every one starts and ends with a fresh process's audio
// state.
class FakeAudioTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
