#include "tests/fake_wave_out.h"

#include "output/device_choice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "output/wave_device.h"

struct FakeBlock {
  uint32_t number;
  std::vector<uint8_t> bytes;
  bool locked = false;
  bool freed = false;
};

FakeWaveOut& Fake = *new FakeWaveOut;

namespace {

char deviceToken;
char eventToken;
HWAVEOUT const FakeDevice = reinterpret_cast<HWAVEOUT>(&deviceToken);
HANDLE const FakeEvent = &eventToken;

// winmm's code for a header handed back while the device still holds it.
constexpr MMRESULT StillPlaying = 33;

// Far more waits than any test needs: past it, the code under test is taken
// to be stuck in a loop, and the test binary stops instead of hanging.
constexpr uint32_t HangBound = 1000000;

void Record(FakeCall kind, const WAVEHDR* header, uint32_t value, DWORD flags = 0) {
  Fake.calls.push_back({kind, header, value, flags});
}

void CountWait() {
  if (++Fake.waitsAndSleeps > HangBound) {
    std::fprintf(stderr, "fake device: the code under test waits without end\n");
    std::abort();
  }
}

void CheckDevice(HWAVEOUT device, const char* call) {
  EXPECT_TRUE(Fake.open) << call << " on a device that is not open";
  EXPECT_EQ(device, FakeDevice) << call << " on another handle";
}

void CheckHeaderCall(HWAVEOUT device, const WAVEHDR* header, UINT size, const char* call) {
  CheckDevice(device, call);
  EXPECT_NE(header, nullptr) << call;
  EXPECT_EQ(size, sizeof(WAVEHDR)) << call;
}

bool IsInQueue(const WAVEHDR* header) {
  return std::find(Fake.queue.begin(), Fake.queue.end(), header) != Fake.queue.end();
}

FakeBlock* BlockOf(HGLOBAL memory, const char* call) {
  auto* block = static_cast<FakeBlock*>(memory);
  const bool known = std::any_of(Fake.blocks.begin(), Fake.blocks.end(),
                                 [&](const auto& b) { return b.get() == block; });
  EXPECT_TRUE(known && block != nullptr) << call << " on a handle GlobalAlloc never gave";
  if (!known || block == nullptr) return nullptr;
  EXPECT_FALSE(block->freed) << call << " on a freed block";
  return block;
}

}  // namespace

bool FakeWaveOut::FinishOldest() {
  if (paused || queue.empty()) return false;
  WAVEHDR* header = queue.front();
  queue.pop_front();
  playedSamples += header->dwBufferLength;
  header->dwFlags |= WHDR_DONE;
  signalled = true;
  return true;
}

void FakeWaveOut::FinishAll() {
  while (FinishOldest()) {
  }
}

void FakeWaveOut::PlayFor(DWORD milliseconds) {
  if (paused) return;
  playBudget += uint64_t{milliseconds} * openRate / 1000;
  while (!queue.empty() && queue.front()->dwBufferLength <= playBudget) {
    playBudget -= queue.front()->dwBufferLength;
    FinishOldest();
  }
  if (queue.empty()) playBudget = 0;  // an idle device plays nothing ahead
}

void FakeWaveOut::Signal() { signalled = true; }

void FakeWaveOut::Stop() {
  onWait = [](DWORD) {};
  onSleep = [](DWORD) {};
}

size_t FakeWaveOut::Count(FakeCall kind) const {
  return static_cast<size_t>(std::count_if(calls.begin(), calls.end(),
                                           [&](const FakeCallRecord& c) { return c.kind == kind; }));
}

std::vector<FakeCall> FakeWaveOut::Kinds() const {
  std::vector<FakeCall> kinds;
  for (const FakeCallRecord& c : calls) kinds.push_back(c.kind);
  return kinds;
}

FakeWaveOut::FakeWaveOut()
    : onWait([](DWORD) { Fake.FinishOldest(); }), onSleep([](DWORD) { Fake.FinishAll(); }) {}

void FakeWaveOut::Reset() { *this = FakeWaveOut{}; }

void FakeAudioTest::SetUp() { ResetAudioState(); }

void FakeAudioTest::TearDown() { SetUp(); }

void ResetAudioState() { Fake.Reset(); }

// --- wave-out ---

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  const uint32_t rate = format->nSamplesPerSec;
  Record(FakeCall::Open, nullptr, rate, flags);
  EXPECT_FALSE(Fake.open) << "opened while open";
  EXPECT_NE(device, nullptr);
  EXPECT_EQ(deviceId, WAVE_MAPPER);
  EXPECT_EQ(callback, reinterpret_cast<DWORD_PTR>(FakeEvent));
  EXPECT_EQ(instance, 0u);
  EXPECT_EQ(flags & ~WAVE_FORMAT_DIRECT, CALLBACK_EVENT);
  EXPECT_EQ(format->wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format->nChannels, 1);
  EXPECT_EQ(format->nAvgBytesPerSec, rate);
  EXPECT_EQ(format->nBlockAlign, 1);
  EXPECT_EQ(format->wBitsPerSample, 8);
  EXPECT_EQ(format->cbSize, 0);
  const auto refusal = Fake.refusedRates.find(rate);
  if (refusal != Fake.refusedRates.end()) return refusal->second.code;
  if ((flags & WAVE_FORMAT_DIRECT) != 0 && Fake.inexactRates.count(rate) != 0) return InexactRefusal;
  Fake.open = true;
  Fake.openRate = rate;
  *device = FakeDevice;
  if (Fake.signalOnOpen) Fake.signalled = true;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetErrorTextA(MMRESULT result, char* text, UINT textLength) {
  Record(FakeCall::ErrorText, nullptr, result);
  EXPECT_EQ(textLength, MAXERRORLENGTH);
  std::string found = "fake error " + std::to_string(result);
  for (const auto& [rate, refusal] : Fake.refusedRates) {
    if (refusal.code == result) found = refusal.text;
  }
  std::snprintf(text, textLength, "%s", found.c_str());
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
  Record(FakeCall::Prepare, header, header->dwBufferLength);
  CheckHeaderCall(device, header, headerSize, "waveOutPrepareHeader");
  EXPECT_FALSE(IsInQueue(header)) << "prepared while queued";
  const auto failure = Fake.failedPrepares.find(Fake.prepares++);
  if (failure != Fake.failedPrepares.end()) return failure->second;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
  Record(FakeCall::Write, header, header->dwBufferLength);
  CheckHeaderCall(device, header, headerSize, "waveOutWrite");
  EXPECT_TRUE(header->dwFlags & WHDR_PREPARED) << "written unprepared";
  EXPECT_FALSE(IsInQueue(header)) << "written twice";
  const auto failure = Fake.failedWrites.find(Fake.writes++);
  if (failure != Fake.failedWrites.end()) return failure->second;
  header->dwFlags &= ~WHDR_DONE;
  Fake.queue.push_back(header);
  const auto* bytes = reinterpret_cast<const uint8_t*>(header->lpData);
  Fake.written.emplace_back(bytes, bytes + header->dwBufferLength);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize) {
  Record(FakeCall::Unprepare, header, header->dwBufferLength);
  CheckHeaderCall(device, header, headerSize, "waveOutUnprepareHeader");
  if (IsInQueue(header)) {
    ADD_FAILURE() << "unprepared while queued";
    return StillPlaying;
  }
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT device) {
  Record(FakeCall::Pause, nullptr, 0);
  CheckDevice(device, "waveOutPause");
  Fake.paused = true;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutRestart(HWAVEOUT device) {
  Record(FakeCall::Restart, nullptr, 0);
  CheckDevice(device, "waveOutRestart");
  Fake.paused = false;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* position, UINT size) {
  CheckDevice(device, "waveOutGetPosition");
  EXPECT_EQ(size, sizeof(MMTIME));
  EXPECT_EQ(position->wType, TIME_BYTES);
  const auto bytes = static_cast<uint32_t>(Fake.playedSamples - Fake.positionLag);
  Record(FakeCall::Position, nullptr, bytes);
  if (Fake.positionResult != MMSYSERR_NOERROR) return Fake.positionResult;
  position->wType = Fake.positionType;
  position->u.cb = bytes;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT device) {
  Record(FakeCall::Reset, nullptr, 0);
  CheckDevice(device, "waveOutReset");
  for (WAVEHDR* header : Fake.queue) header->dwFlags |= WHDR_DONE;
  if (!Fake.queue.empty()) Fake.signalled = true;
  Fake.queue.clear();
  Fake.paused = false;
  return MMSYSERR_NOERROR;
}

WaveOutHealth WaveOutCheck(HWAVEOUT device, uint64_t* gapSamples) {
  CheckDevice(device, "WaveOutCheck");
  EXPECT_NE(gapSamples, nullptr);
  ++Fake.checks;
  if (Fake.health == WaveOutRanDry) *gapSamples = Fake.gapSamples;
  return Fake.health;
}

DWORD WaveOutGraceMs(HWAVEOUT device) {
  CheckDevice(device, "WaveOutGraceMs");
  return Fake.graceMs;
}

void WaveOutFinish(HWAVEOUT device) {
  CheckDevice(device, "WaveOutFinish");
  if (Fake.finishes++ == 0) Fake.writesAtFinish = Fake.writes;
}

MMRESULT waveOutClose(HWAVEOUT device) {
  Record(FakeCall::Close, nullptr, 0);
  CheckDevice(device, "waveOutClose");
  EXPECT_TRUE(Fake.queue.empty()) << "closed with buffers queued";
  Fake.open = false;
  return MMSYSERR_NOERROR;
}

// --- event, waits, clock ---

HANDLE CreateEventA(void* security, BOOL manualReset, BOOL initialState, const char* name) {
  Record(FakeCall::CreateEvent, nullptr, 0);
  EXPECT_EQ(security, nullptr);
  EXPECT_EQ(manualReset, 0) << "the event must reset itself";
  EXPECT_EQ(initialState, 0) << "the event must start unsignalled";
  EXPECT_EQ(name, nullptr);
  return FakeEvent;
}

DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds) {
  Record(FakeCall::Wait, nullptr, milliseconds);
  EXPECT_EQ(event, FakeEvent);
  CountWait();
  if (!Fake.signalled) Fake.onWait(milliseconds);
  if (Fake.signalled) {
    Fake.signalled = false;
    return WAIT_OBJECT_0;
  }
  if (milliseconds == INFINITE) {
    ADD_FAILURE() << "waits for ever for a signal that never comes";
    return WAIT_TIMEOUT;
  }
  Fake.clock += milliseconds;
  return WAIT_TIMEOUT;
}

void Sleep(DWORD milliseconds) {
  Record(FakeCall::Sleep, nullptr, milliseconds);
  CountWait();
  Fake.onSleep(milliseconds);
  Fake.clock += milliseconds;
}

DWORD GetTickCount() { return Fake.clock; }

// --- memory ---

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  Record(FakeCall::Alloc, nullptr, static_cast<uint32_t>(bytes));
  EXPECT_EQ(flags, GMEM_MOVEABLE);
  const auto number = static_cast<uint32_t>(Fake.blocks.size());
  if (Fake.failedAllocs.count(number) != 0) {
    Fake.blocks.push_back(nullptr);
    return nullptr;
  }
  Fake.blocks.push_back(std::make_unique<FakeBlock>(FakeBlock{number, std::vector<uint8_t>(bytes)}));
  return Fake.blocks.back().get();
}

void* GlobalLock(HGLOBAL memory) {
  FakeBlock* block = BlockOf(memory, "GlobalLock");
  Record(FakeCall::Lock, nullptr, block ? block->number : 0);
  if (block == nullptr || Fake.failedLocks.count(Fake.locks++) != 0) return nullptr;
  block->locked = true;
  return block->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory) {
  FakeBlock* block = BlockOf(memory, "GlobalUnlock");
  Record(FakeCall::Unlock, nullptr, block ? block->number : 0);
  if (block == nullptr) return 0;
  EXPECT_TRUE(block->locked) << "unlocked a block that is not locked";
  block->locked = false;
  return 0;
}

HGLOBAL GlobalFree(HGLOBAL memory) {
  FakeBlock* block = BlockOf(memory, "GlobalFree");
  Record(FakeCall::Free, nullptr, block ? block->number : 0);
  if (block == nullptr) return memory;
  EXPECT_FALSE(block->locked) << "freed a block still locked";
  block->freed = true;
  return nullptr;
}

// --- the choice of device: the fake is the one device there is ---

bool ChosenDeviceId(const std::string&, UINT& id) {
  id = WAVE_MAPPER;
  return true;
}

std::vector<std::string> ListedDevices() { return {}; }
