#include "output/wave_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "output/wave_device.h"
#include "synth/bit_writer.h"
#include "synth/signal_settings.h"
#include "tests/fake_wave_out.h"

namespace {

constexpr uint32_t OpenedRate = 48000;     // the fake accepts the first candidate
constexpr uint32_t ByteUnitSamples = 440;  // a byte at 48000 Hz and 1200 baud
constexpr DWORD GraceMs = 1000;            // how late the fake device may be
constexpr DWORD StartGraceMs = 5000;       // the same, before it has begun
constexpr DWORD SliceMs = 100;             // longest single wait on the event
constexpr DWORD PositionPollMs = 10;

// The output and the ring of the test that runs; the fixture releases the
// ring's blocks before the fake is reset.
WaveOutput Output;
std::optional<WaveRing> Ring;

WaveRing& ring() {
  if (!Ring) Ring.emplace(Output, OpenedRate);
  return *Ring;
}

class WaveRingTest : public FakeAudioTest {
 protected:
  void TearDown() override {
    if (Ring) Ring->Release();
    Ring.reset();
    Output = {};
    FakeAudioTest::TearDown();
  }
};

void StartRun() {
  ASSERT_EQ(OpenDeviceAt(Output, OpenedRate, true), MMSYSERR_NOERROR);
  ring().Allocate();
}

// Samples that tell the units apart: unit n holds n, n + 1, ...
std::vector<uint8_t> UnitSamples(uint32_t unit, uint32_t length) {
  std::vector<uint8_t> samples(length);
  for (uint32_t i = 0; i < length; ++i) samples[i] = static_cast<uint8_t>(unit + i);
  return samples;
}

// One unit as the unit operations play it.
bool PlayUnit(const std::vector<uint8_t>& samples) {
  if (!ring().AcquireSlot()) return false;
  WaveSlot& slot = ring().Current();
  if (!samples.empty()) {
    std::memcpy(slot.SampleData + slot.Header.dwBufferLength, samples.data(), samples.size());
  }
  slot.Header.dwBufferLength += static_cast<DWORD>(samples.size());
  ring().SubmitSlot();
  return true;
}

void PlayByteUnits(uint32_t count) {
  for (uint32_t unit = 0; unit < count; ++unit) {
    ASSERT_TRUE(PlayUnit(UnitSamples(unit, ByteUnitSamples))) << "unit " << unit;
  }
}

// Position in Fake.calls of the nth call of a kind; calls.size() if none.
size_t IndexOf(FakeCall kind, size_t nth = 0) {
  for (size_t i = 0; i < Fake.calls.size(); ++i) {
    if (Fake.calls[i].kind == kind && nth-- == 0) return i;
  }
  return Fake.calls.size();
}

size_t CountSleeps(DWORD milliseconds) {
  size_t n = 0;
  for (const FakeCallRecord& c : Fake.calls) {
    if (c.kind == FakeCall::Sleep && c.value == milliseconds) ++n;
  }
  return n;
}

bool IsClear(const WaveSlot& slot) {
  return slot.Header.lpData == nullptr && slot.Header.dwBufferLength == 0 &&
         slot.Header.dwFlags == 0 && slot.Header.dwLoops == 0 && slot.MemoryHandle == nullptr &&
         slot.SampleData == nullptr;
}

DWORD PlayMs(uint64_t samples) { return static_cast<DWORD>(samples * 1000 / OpenedRate); }

// ---------------------------------------------------------------- memory

TEST_F(WaveRingTest, AllocateGivesEverySlotALockedBlockOfFullCapacity) {
  StartRun();
  EXPECT_EQ(Fake.Count(FakeCall::Alloc), SlotCount);
  for (const FakeCallRecord& c : Fake.calls) {
    if (c.kind == FakeCall::Alloc) {
      EXPECT_EQ(c.value, 7326u);
    }
  }
  for (uint32_t i = 0; i < SlotCount; ++i) {
    const WaveSlot& slot = ring().Slot(i);
    ASSERT_NE(slot.SampleData, nullptr) << i;
    EXPECT_EQ(reinterpret_cast<uint8_t*>(slot.Header.lpData), slot.SampleData) << i;
    EXPECT_EQ(slot.Capacity, 7326u) << i;
    EXPECT_EQ(slot.Header.dwBufferLength, 0u) << i;
    EXPECT_EQ(slot.Header.dwFlags, 0u) << i;
    EXPECT_EQ(slot.Header.dwLoops, 1u) << i;
  }
}

TEST_F(WaveRingTest, ReleaseBeforeAllocateFreesNothingAndLeavesSlotsClear) {
  ring().Release();
  EXPECT_EQ(Fake.Count(FakeCall::Unlock), 0u);
  EXPECT_EQ(Fake.Count(FakeCall::Free), 0u);
  for (uint32_t i = 0; i < SlotCount; ++i) EXPECT_TRUE(IsClear(ring().Slot(i))) << i;
}

TEST_F(WaveRingTest, ReleaseAfterAPlayedRunUnlocksAndFreesEveryBlock) {
  StartRun();
  PlayByteUnits(5);
  ring().DrainSlots();
  CloseDevice(Output);
  Fake.calls.clear();
  ring().Release();
  ASSERT_EQ(Fake.calls.size(), 2 * SlotCount);
  for (uint32_t i = 0; i < SlotCount; ++i) {
    EXPECT_EQ(Fake.calls[2 * i].kind, FakeCall::Unlock) << i;
    EXPECT_EQ(Fake.calls[2 * i + 1].kind, FakeCall::Free) << i;
    EXPECT_EQ(Fake.calls[2 * i].value, i);
    EXPECT_EQ(Fake.calls[2 * i + 1].value, i);
  }
  // The played slots lose their prepared mark without an unprepare.
  EXPECT_EQ(Fake.Count(FakeCall::Unprepare), 0u);
  for (uint32_t i = 0; i < SlotCount; ++i) {
    const WaveSlot& slot = ring().Slot(i);
    EXPECT_TRUE(IsClear(slot));
    EXPECT_EQ(slot.Capacity, 0u);
  }
}

struct DestructorCase {
  DWORD flags;
  bool frees;
};

class SlotDestructorTest : public WaveRingTest,
                           public ::testing::WithParamInterface<DestructorCase> {};

TEST_P(SlotDestructorTest, FreesOnlyASlotStillMarkedPrepared) {
  {
    WaveSlot slot{};
    slot.MemoryHandle = GlobalAlloc(GMEM_MOVEABLE, SlotCapacity);
    slot.SampleData = static_cast<uint8_t*>(GlobalLock(slot.MemoryHandle));
    slot.Header.lpData = reinterpret_cast<char*>(slot.SampleData);
    slot.Header.dwFlags = GetParam().flags;
    Fake.calls.clear();
  }
  const size_t expected = GetParam().frees ? 1 : 0;
  EXPECT_EQ(Fake.Count(FakeCall::Unlock), expected);
  EXPECT_EQ(Fake.Count(FakeCall::Free), expected);
}

INSTANTIATE_TEST_SUITE_P(Flags, SlotDestructorTest,
                         ::testing::Values(
                             // Left prepared at the end of a played run.
                             DestructorCase{WHDR_PREPARED | WHDR_DONE, true},
                             DestructorCase{WHDR_PREPARED, true},
                             // Never queued, or already released.
                             DestructorCase{0, false},
                             DestructorCase{WHDR_DONE, false}));

// ---------------------------------------------------------------- the ring

TEST_F(WaveRingTest, FirstSlotCountUnitsAreQueuedInRingOrderWithoutAWait) {
  StartRun();
  PlayByteUnits(SlotCount);
  EXPECT_EQ(Fake.Count(FakeCall::Wait), 0u);
  EXPECT_EQ(Fake.Count(FakeCall::Unprepare), 0u);
  ASSERT_EQ(Fake.Count(FakeCall::Write), SlotCount);
  for (uint32_t i = 0; i < SlotCount; ++i) {
    const FakeCallRecord& write = Fake.calls[IndexOf(FakeCall::Write, i)];
    EXPECT_EQ(write.header, &ring().Slot(i).Header) << i;
    EXPECT_EQ(Fake.written[i], UnitSamples(i, ByteUnitSamples)) << i;
  }
  EXPECT_EQ(ring().CurrentIndex(), 0u);
}

TEST_F(WaveRingTest, UnitAfterAFullRingWaitsForSlotZeroAndRefillsItFromEmpty) {
  StartRun();
  PlayByteUnits(SlotCount);
  Fake.calls.clear();
  const std::vector<uint8_t> samples = UnitSamples(200, 100);
  ASSERT_TRUE(PlayUnit(samples));
  EXPECT_EQ(Fake.Kinds(), (std::vector<FakeCall>{FakeCall::Wait, FakeCall::Unprepare,
                                                 FakeCall::Prepare, FakeCall::Write}));
  EXPECT_EQ(Fake.calls[1].header, &ring().Slot(0).Header);
  EXPECT_EQ(Fake.calls[3].header, &ring().Slot(0).Header);
  EXPECT_EQ(Fake.calls[3].value, 100u);  // from empty, not behind the old unit
  EXPECT_EQ(Fake.written.back(), samples);
  EXPECT_EQ(ring().CurrentIndex(), 1u);
}

TEST_F(WaveRingTest, SlotAlreadyFinishedIsReusedWithoutAWait) {
  StartRun();
  PlayByteUnits(SlotCount);
  ASSERT_TRUE(Fake.FinishOldest());
  Fake.calls.clear();
  ASSERT_TRUE(PlayUnit(UnitSamples(0, 10)));
  EXPECT_EQ(Fake.Count(FakeCall::Wait), 0u);
  EXPECT_EQ(Fake.calls.front().kind, FakeCall::Unprepare);
}

TEST_F(WaveRingTest, StaleSignalLeadsToAnotherWaitNeverToReuse) {
  StartRun();
  PlayByteUnits(SlotCount);
  Fake.Signal();  // for no buffer
  Fake.calls.clear();
  ASSERT_TRUE(ring().AcquireSlot());
  EXPECT_EQ(Fake.Kinds(),
            (std::vector<FakeCall>{FakeCall::Wait, FakeCall::Wait, FakeCall::Unprepare}));
  EXPECT_EQ(Fake.playedSamples, ByteUnitSamples);  // slot 0 really finished first
}

TEST_F(WaveRingTest, StaleSignalFromTheOpenIsNotTakenForAFinishedSlot) {
  Fake.signalOnOpen = true;
  StartRun();
  PlayByteUnits(SlotCount + 1);
  EXPECT_EQ(Fake.Count(FakeCall::Wait), 2u);
  EXPECT_EQ(Fake.Count(FakeCall::Unprepare), 1u);
}

TEST_F(WaveRingTest, EmptyUnitTakesASlotLikeAnyOther) {
  StartRun();
  ASSERT_TRUE(PlayUnit({}));
  ASSERT_EQ(Fake.Count(FakeCall::Write), 1u);
  EXPECT_EQ(Fake.calls[IndexOf(FakeCall::Write)].header, &ring().Slot(0).Header);
  EXPECT_EQ(Fake.calls[IndexOf(FakeCall::Write)].value, 0u);
  EXPECT_EQ(ring().CurrentIndex(), 1u);
}

TEST_F(WaveRingTest, LargestUnitFitsInLessThanHalfASlot) {
  // A byte's frame at the highest candidate rate and the lowest baud rate.
  const SignalSettings settings{150, DefaultVolume, OpenedRate, false, DefaultFilePauseMs};
  StartRun();
  for (uint8_t byte : {0x00, 0xFF}) {
    float carry = 0;
    ASSERT_TRUE(ring().AcquireSlot());
    WaveSlot& slot = ring().Current();
    AppendTarget target{slot.SampleData, slot.Header.dwBufferLength};
    WriteByteFrame(target, settings, carry, byte);
    slot.Header.dwBufferLength = target.length;
    // 11 bits of 48000 / 150 = 320 samples each.
    EXPECT_GE(target.length, 11u * 320 - 1) << int(byte);
    EXPECT_LT(target.length, SlotCapacity / 2) << int(byte);
    ring().SubmitSlot();
  }
}

TEST_F(WaveRingTest, EveryUnitReachesTheDeviceOnceAndInOrder) {
  StartRun();
  std::vector<std::vector<uint8_t>> units;
  for (uint32_t unit = 0; unit < 100; ++unit) {
    units.push_back(UnitSamples(unit, (unit % 7) * 50));  // every seventh empty
    ASSERT_TRUE(PlayUnit(units.back()));
  }
  ring().DrainSlots();
  EXPECT_FALSE(ring().Failed());
  EXPECT_EQ(Fake.written, units);
  EXPECT_TRUE(Fake.queue.empty());
}

// ---------------------------------------------------------------- the drain

TEST_F(WaveRingTest, DrainWithNothingQueuedReturnsAfterOneSleep) {
  StartRun();
  Fake.calls.clear();
  ring().DrainSlots();
  ASSERT_EQ(Fake.Kinds(), std::vector<FakeCall>{FakeCall::Sleep});
  EXPECT_EQ(Fake.calls[0].value, 100u);
}

TEST_F(WaveRingTest, DrainPollsUntilNoSlotIsQueued) {
  StartRun();
  PlayByteUnits(SlotCount + 3);
  // The device plays in real time: a full ring takes several polls.
  Fake.onSleep = [](DWORD milliseconds) { Fake.PlayFor(milliseconds); };
  ring().DrainSlots();
  const uint32_t samplesPerPoll = OpenedRate / 10;
  EXPECT_EQ(CountSleeps(100), (SlotCount * ByteUnitSamples + samplesPerPoll - 1) / samplesPerPoll);
  EXPECT_TRUE(Fake.queue.empty());
  EXPECT_FALSE(ring().Failed());
}

TEST_F(WaveRingTest, OnlyTheEndOfTheRecordingFinishesTheDevice) {
  StartRun();
  PlayByteUnits(SlotCount + 3);
  // Every slot back: the queue has run empty in the middle of the tape, and
  // the progress line asks where the device is. That is no end.
  Fake.FinishAll();
  uint64_t position = 0;
  ASSERT_TRUE(ring().ReadPlayedPosition(position));
  EXPECT_EQ(Fake.finishes, 0u);
  PlayByteUnits(2);
  EXPECT_EQ(Fake.finishes, 0u);
  ring().FinishSlots();
  ring().DrainSlots();
  EXPECT_EQ(Fake.finishes, 1u);
  EXPECT_EQ(Fake.writesAtFinish, Fake.writes);
  EXPECT_FALSE(ring().Failed());
}

struct PlayedOutCase {
  const char* name;
  uint64_t countBefore;  // samples the device had counted before the run
};
void PrintTo(const PlayedOutCase& c, std::ostream* os) { *os << c.name; }

class PlayedOutTest : public WaveRingTest,
                      public ::testing::WithParamInterface<PlayedOutCase> {};

TEST_P(PlayedOutTest, DrainWaitsForThePlayedPositionBeforeTheReset) {
  StartRun();
  Fake.playedSamples = GetParam().countBefore;
  ring().CountFrom(GetParam().countBefore);
  PlayByteUnits(5);
  // Every buffer comes back at the first sleep, but the last 2000 samples
  // are still on their way to the speaker, 300 fewer per sleep.
  Fake.positionLag = 2000;
  Fake.onSleep = [](DWORD) {
    Fake.FinishAll();
    Fake.positionLag -= std::min<uint32_t>(Fake.positionLag, 300);
  };
  const size_t drainStart = Fake.calls.size();
  ring().DrainSlots();
  uint64_t position = 0;
  ASSERT_TRUE(ring().ReadPlayedPosition(position));
  EXPECT_EQ(position, GetParam().countBefore + 5 * ByteUnitSamples);
  CloseDevice(Output);
  const size_t reset = IndexOf(FakeCall::Reset);
  ASSERT_LT(reset, Fake.calls.size());
  ASSERT_GT(reset, drainStart);
  const FakeCallRecord& lastBeforeReset = Fake.calls[reset - 1];
  EXPECT_EQ(lastBeforeReset.kind, FakeCall::Position);
  EXPECT_EQ(lastBeforeReset.value,
            static_cast<uint32_t>(GetParam().countBefore + 5 * ByteUnitSamples));
  // The drain's first poll leaves 1700 to play; it ends as soon as they are.
  EXPECT_EQ(CountSleeps(PositionPollMs), (1700u + 299) / 300);
  EXPECT_FALSE(ring().Failed());
}

INSTANTIATE_TEST_SUITE_P(
    Counts, PlayedOutTest,
    ::testing::Values(PlayedOutCase{"fromZero", 0},
                      // The device's 32-bit count wraps during the run; the
                      // position is still before the wrap when the drain starts.
                      PlayedOutCase{"acrossTheWrap", (uint64_t{1} << 32) - 1000}),
    [](const auto& info) { return std::string(info.param.name); });

struct StuckPositionCase {
  const char* name;
  DWORD clockStart;
  MMRESULT positionResult;
  UINT positionType;
  bool waits;  // whether the position can be waited for at all
};
void PrintTo(const StuckPositionCase& c, std::ostream* os) { *os << c.name; }

class StuckPositionTest : public WaveRingTest,
                          public ::testing::WithParamInterface<StuckPositionCase> {};

// Every buffer came back, but that the end was played is not confirmed: a
// sound server that has gone gives buffers back all the same.
TEST_P(StuckPositionTest, DrainReportsAnEndThatIsNotConfirmedWithinTheBound) {
  const StuckPositionCase& c = GetParam();
  StartRun();
  PlayByteUnits(5);
  Fake.clock = c.clockStart;
  Fake.positionLag = 100;  // never closes
  Fake.positionResult = c.positionResult;
  Fake.positionType = c.positionType;
  ring().DrainSlots();
  const DWORD elapsed = Fake.clock - c.clockStart;
  EXPECT_TRUE(ring().Failed());
  EXPECT_FALSE(ring().Gap());
  EXPECT_TRUE(Fake.queue.empty());
  if (!c.waits) {
    EXPECT_EQ(CountSleeps(PositionPollMs), 0u);
    EXPECT_EQ(Fake.Count(FakeCall::Position), 1u);
    return;
  }
  // One drain poll (in which the device began: every buffer came back),
  // then the lag's play time and the grace, to one poll.
  const DWORD bound = 100 + PlayMs(100) + GraceMs;
  EXPECT_GE(elapsed, bound);
  EXPECT_LE(elapsed, bound + PositionPollMs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StuckPositionTest,
    ::testing::Values(StuckPositionCase{"stuck", 0, MMSYSERR_NOERROR, TIME_BYTES, true},
                      // The tick count wraps during the wait.
                      StuckPositionCase{"tickWrap", 0xFFFFFF00u, MMSYSERR_NOERROR, TIME_BYTES,
                                        true},
                      // A device that cannot report the position cannot
                      // confirm the end: reported at once.
                      StuckPositionCase{"noPosition", 0, 11, TIME_BYTES, false},
                      StuckPositionCase{"otherFormat", 0, MMSYSERR_NOERROR, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoppedDeviceCase {
  const char* name;
  bool begun;  // the device has played before it stops
};
void PrintTo(const StoppedDeviceCase& c, std::ostream* os) { *os << c.name; }

class StoppedDeviceTest : public WaveRingTest,
                          public ::testing::WithParamInterface<StoppedDeviceCase> {
 protected:
  DWORD Grace() const { return GetParam().begun ? GraceMs : StartGraceMs; }
};

TEST_P(StoppedDeviceTest, DrainGivesUpWhenTheDeviceStopsFinishingBuffers) {
  StartRun();
  if (GetParam().begun) {
    // The ring round twice: its first wait sees slot 0 come back.
    PlayByteUnits(2 * SlotCount);
    ASSERT_TRUE(ring().Begun());
  } else {
    PlayByteUnits(5);
  }
  Fake.Stop();
  const uint64_t queued = Fake.queue.size() * uint64_t{ByteUnitSamples};
  const DWORD start = Fake.clock;
  ring().DrainSlots();
  const DWORD elapsed = Fake.clock - start;
  EXPECT_TRUE(ring().Failed());
  EXPECT_FALSE(ring().Gap());
  const DWORD bound = PlayMs(queued) + Grace();
  EXPECT_GE(elapsed, bound);
  EXPECT_LE(elapsed, bound + 100);
  EXPECT_EQ(Fake.Count(FakeCall::Position), 0u);
}

// ---------------------------------------------------------------- priming

struct PrimingCase {
  uint32_t units;
};

class PrimingTest : public WaveRingTest, public ::testing::WithParamInterface<PrimingCase> {};

TEST_P(PrimingTest, DevicePausedBeforeTheFirstWriteAndRestartedOnceRingIsFullOrAtDrain) {
  const uint32_t units = GetParam().units;
  StartRun();
  const size_t runStart = Fake.calls.size();
  PlayByteUnits(units);
  const size_t drainStart = Fake.calls.size();
  ring().DrainSlots();

  EXPECT_EQ(Fake.Count(FakeCall::Pause), 1u);
  EXPECT_EQ(IndexOf(FakeCall::Pause), runStart);  // before the first prepare
  ASSERT_EQ(Fake.Count(FakeCall::Restart), 1u);
  const size_t restart = IndexOf(FakeCall::Restart);
  if (units >= SlotCount) {
    EXPECT_EQ(restart, IndexOf(FakeCall::Write, SlotCount - 1) + 1);
  } else {
    EXPECT_EQ(restart, drainStart);  // before the drain's first sleep
  }
  std::vector<std::vector<uint8_t>> expected;
  for (uint32_t unit = 0; unit < units; ++unit) expected.push_back(UnitSamples(unit, ByteUnitSamples));
  EXPECT_EQ(Fake.written, expected);
  EXPECT_FALSE(ring().Failed());
}

INSTANTIATE_TEST_SUITE_P(Units, PrimingTest,
                         ::testing::Values(PrimingCase{1},    // shorter than the ring
                                           PrimingCase{31},   // one short of full
                                           PrimingCase{32},   // exactly full
                                           PrimingCase{40})); // longer

// ---------------------------------------------------------------- failures

struct RefusedBufferCase {
  const char* name;
  bool prepareFails;  // otherwise the write fails
  uint32_t unit;      // the refused one
};
void PrintTo(const RefusedBufferCase& c, std::ostream* os) { *os << c.name; }

class RefusedBufferTest : public WaveRingTest,
                          public ::testing::WithParamInterface<RefusedBufferCase> {};

TEST_P(RefusedBufferTest, RefusedBufferStopsTheRunWithoutAWaitForIt) {
  const RefusedBufferCase& c = GetParam();
  StartRun();
  if (c.prepareFails) {
    Fake.failedPrepares[c.unit] = 11;
  } else {
    Fake.failedWrites[c.unit] = 11;
  }
  PlayByteUnits(c.unit + 1);
  EXPECT_TRUE(ring().Failed());
  EXPECT_EQ(Fake.written.size(), c.unit);
  const WAVEHDR* refused = &ring().Slot(c.unit % SlotCount).Header;
  EXPECT_EQ(refused->dwFlags & WHDR_PREPARED, 0u);
  // A refused write is unprepared at once; a refused prepare needs nothing.
  const FakeCallRecord& last = Fake.calls.back();
  EXPECT_EQ(last.kind, c.prepareFails ? FakeCall::Prepare : FakeCall::Unprepare);
  EXPECT_EQ(last.header, refused);

  Fake.calls.clear();
  EXPECT_FALSE(PlayUnit(UnitSamples(0, 10)));
  ring().SubmitSlot();
  ring().DrainSlots();
  EXPECT_TRUE(Fake.calls.empty());  // nothing waits, nothing is queued
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedBufferTest,
                         ::testing::Values(RefusedBufferCase{"firstWrite", false, 0},
                                           RefusedBufferCase{"laterWrite", false, 3},
                                           RefusedBufferCase{"prepare", true, 3},
                                           // After the ring has gone round once.
                                           RefusedBufferCase{"writeOnReuse", false, 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoppedDeviceTest, AcquireGivesUpWhenTheDeviceStopsFinishingBuffers) {
  StartRun();
  // With the ring full once the device has not played yet; after one more
  // unit, for which slot 0 came back in a wait, it has.
  PlayByteUnits(GetParam().begun ? SlotCount + 1 : SlotCount);
  EXPECT_EQ(ring().Begun(), GetParam().begun);
  Fake.Stop();
  Fake.calls.clear();
  const DWORD start = Fake.clock;
  EXPECT_FALSE(ring().AcquireSlot());
  const DWORD elapsed = Fake.clock - start;
  EXPECT_TRUE(ring().Failed());
  EXPECT_FALSE(ring().Gap());
  const DWORD bound = PlayMs(ByteUnitSamples) + Grace();
  EXPECT_GE(elapsed, bound);
  EXPECT_LE(elapsed, bound + SliceMs);
  for (const FakeCallRecord& c : Fake.calls) {
    ASSERT_EQ(c.kind, FakeCall::Wait);
    EXPECT_EQ(c.value, SliceMs);
  }
  Fake.calls.clear();
  ring().SubmitSlot();
  ring().DrainSlots();
  EXPECT_TRUE(Fake.calls.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, StoppedDeviceTest,
                         ::testing::Values(
                             // Stopped before it has ever played: it may
                             // be one that takes seconds to start.
                             StoppedDeviceCase{"beforeItBegan", false},
                             // Stopped after it has played: one second.
                             StoppedDeviceCase{"afterItBegan", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveRingTest, SlowStartIsNoFailure) {
  StartRun();
  PlayByteUnits(SlotCount);
  // The device takes four seconds to consume its first buffer, then plays.
  const DWORD started = Fake.clock;
  Fake.onWait = [started](DWORD milliseconds) {
    if (Fake.clock + milliseconds - started >= 4000) Fake.FinishOldest();
  };
  PlayByteUnits(SlotCount);
  EXPECT_FALSE(ring().Failed());
  EXPECT_TRUE(ring().Begun());
  EXPECT_GE(Fake.clock - started, 3900u);
  EXPECT_EQ(Fake.written.size(), 2 * SlotCount);
}

struct StallCase {
  const char* name;
  DWORD graceMs;  // what the device's layer allows
  DWORD stallMs;  // how long after the ring begins to wait slot 1 comes back
  bool fails;
};
void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

class StallTest : public WaveRingTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallTest, StallAfterTheStartGetsOnlyTheShortGrace) {
  StartRun();
  Fake.graceMs = GetParam().graceMs;
  PlayByteUnits(SlotCount + 1);  // begun
  const DWORD stalled = Fake.clock;
  const DWORD stallMs = GetParam().stallMs;
  Fake.onWait = [stalled, stallMs](DWORD milliseconds) {
    if (Fake.clock + milliseconds - stalled >= stallMs) Fake.FinishOldest();
  };
  EXPECT_EQ(ring().AcquireSlot(), !GetParam().fails);
  EXPECT_EQ(ring().Failed(), GetParam().fails);
  // A stopped device is given up on before its slot would have come back.
  if (GetParam().fails) {
    EXPECT_LT(Fake.clock - stalled, stallMs);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stalls, StallTest,
    ::testing::Values(
        // A timer-scheduled PulseAudio sink renders up to 2 s ahead and asks
        // for nothing until then (measured up to 1.98 s); ALSA's layer
        // allows it: no failure.
        StallCase{"soundServerRenderingAhead", 2500, 1990, false},
        // More than the layer allows: the start's five seconds are not
        // given again.
        StallCase{"stoppedServer", 2500, 3000, true},
        StallCase{"stoppedDevice", 1000, 2000, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- gaps

// Where the device tells of a gap: in a wait for a slot, in the drain's wait
// for the last slots, in the wait for the played position, or by refusing a
// buffer.
enum class GapAt { SlotWait, DrainQueue, DrainPosition, RefusedWrite };

struct GapCase {
  const char* name;
  GapAt where;
  WaveOutHealth health;
};
void PrintTo(const GapCase& c, std::ostream* os) { *os << c.name; }

class GapTest : public WaveRingTest, public ::testing::WithParamInterface<GapCase> {};

TEST_P(GapTest, ADeviceThatRanDryOrFailedStopsThePlayAtOnce) {
  const GapCase& c = GetParam();
  StartRun();
  // Beyond 32 bits: a tape of over a day at 48000 Hz places its gap exactly.
  constexpr uint64_t GapSamples = (uint64_t{1} << 32) + 123456;
  // The hooks below do nothing else, so the device plays no more. (A hook
  // must not replace itself while it runs.)
  DWORD fellAt = 0;
  auto fall = [health = c.health, &fellAt] {
    if (Fake.health != WaveOutPlaying) return;
    Fake.health = health;
    Fake.gapSamples = GapSamples;
    fellAt = Fake.clock;
  };
  PlayByteUnits(SlotCount + 3);
  ASSERT_TRUE(ring().Begun());
  size_t writes = Fake.written.size();
  switch (c.where) {
    case GapAt::SlotWait:
      Fake.onWait = [fall](DWORD) { fall(); };
      EXPECT_FALSE(PlayUnit(UnitSamples(0, ByteUnitSamples)));
      break;
    case GapAt::DrainQueue:
      Fake.onSleep = [fall](DWORD) { fall(); };
      ring().DrainSlots();
      break;
    case GapAt::DrainPosition:
      // Every buffer back at the first poll, then the position never moves.
      Fake.positionLag = 1000;
      Fake.onSleep = [fall, sleeps = 0](DWORD) mutable {
        if (sleeps++ == 0) {
          Fake.FinishAll();
        } else {
          fall();
        }
      };
      ring().DrainSlots();
      EXPECT_GE(Fake.Count(FakeCall::Position), 1u);
      break;
    case GapAt::RefusedWrite:
      Fake.FinishAll();
      fall();
      Fake.failedWrites[Fake.writes] = 11;
      EXPECT_TRUE(PlayUnit(UnitSamples(0, ByteUnitSamples)));  // acquired, then refused
      writes = Fake.written.size();
      break;
  }
  EXPECT_TRUE(ring().Failed());
  EXPECT_EQ(ring().Gap(), c.health == WaveOutRanDry);
  EXPECT_EQ(ring().GapSample(), c.health == WaveOutRanDry ? GapSamples : 0u);
  // Within one wait slice or poll, not at the end of the grace.
  EXPECT_LE(Fake.clock - fellAt, SliceMs);
  EXPECT_GE(Fake.checks, 1u);
  // Nothing more is queued, nothing more waited for.
  Fake.calls.clear();
  EXPECT_FALSE(PlayUnit(UnitSamples(0, 10)));
  ring().DrainSlots();
  EXPECT_TRUE(Fake.calls.empty());
  EXPECT_EQ(Fake.written.size(), writes);
  // Still as it was when the device stopped.
  EXPECT_EQ(ring().Gap(), c.health == WaveOutRanDry);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GapTest,
    ::testing::Values(GapCase{"dryInSlotWait", GapAt::SlotWait, WaveOutRanDry},
                      GapCase{"dryInDrain", GapAt::DrainQueue, WaveOutRanDry},
                      GapCase{"dryAtTheEnd", GapAt::DrainPosition, WaveOutRanDry},
                      GapCase{"dryRefusesWrite", GapAt::RefusedWrite, WaveOutRanDry},
                      // A device lost, or no longer answering, is no gap.
                      GapCase{"lostInSlotWait", GapAt::SlotWait, WaveOutLost},
                      GapCase{"lostInDrain", GapAt::DrainQueue, WaveOutLost},
                      GapCase{"lostAtTheEnd", GapAt::DrainPosition, WaveOutLost},
                      GapCase{"lostRefusesWrite", GapAt::RefusedWrite, WaveOutLost}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WaveRingTest, APlayingDeviceIsAskedAfterEveryWaitAndNeverStopped) {
  StartRun();
  PlayByteUnits(3 * SlotCount);
  ring().DrainSlots();
  EXPECT_FALSE(ring().Failed());
  EXPECT_FALSE(ring().Gap());
  EXPECT_EQ(Fake.checks, Fake.Count(FakeCall::Wait) + Fake.Count(FakeCall::Sleep));
}

struct MissingMemoryCase {
  const char* name;
  bool lockFails;  // otherwise the allocation fails
  uint32_t slot;
};
void PrintTo(const MissingMemoryCase& c, std::ostream* os) { *os << c.name; }

class MissingMemoryTest : public WaveRingTest,
                          public ::testing::WithParamInterface<MissingMemoryCase> {};

TEST_P(MissingMemoryTest, SlotWithoutMemoryIsNeverFilled) {
  const MissingMemoryCase& c = GetParam();
  if (c.lockFails) {
    Fake.failedLocks.insert(c.slot);
  } else {
    Fake.failedAllocs.insert(c.slot);
  }
  StartRun();
  EXPECT_EQ(ring().Slot(c.slot).SampleData, nullptr);
  EXPECT_EQ(ring().Slot(c.slot).Capacity, 0u);
  PlayByteUnits(c.slot);
  EXPECT_FALSE(ring().Failed());
  EXPECT_FALSE(PlayUnit(UnitSamples(0, 10)));
  EXPECT_TRUE(ring().Failed());
  EXPECT_EQ(Fake.written.size(), c.slot);
  EXPECT_EQ(ring().CurrentIndex(), c.slot);

  Fake.calls.clear();
  ring().Release();
  EXPECT_EQ(Fake.Count(FakeCall::Unlock), SlotCount - 1);
  EXPECT_EQ(Fake.Count(FakeCall::Free), c.lockFails ? SlotCount : SlotCount - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingMemoryTest,
                         ::testing::Values(MissingMemoryCase{"firstAlloc", false, 0},
                                           MissingMemoryCase{"laterAlloc", false, 3},
                                           MissingMemoryCase{"lock", true, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
