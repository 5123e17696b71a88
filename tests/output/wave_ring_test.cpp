#include "output/wave_ring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "synth/bit_writer.h"
#include "synth/signal_settings.h"
#include "tests/fakes/fake_buffer_device.h"

namespace {

constexpr uint32_t OpenedRate = 48000;     // the fake accepts the first candidate
constexpr uint32_t ByteUnitSamples = 440;  // a byte at 48000 Hz and 1200 baud
constexpr uint32_t GraceMs = 1000;         // how late the fake device may be
constexpr uint32_t StartGraceMs = 5000;    // the same, before it has begun
constexpr uint32_t SliceMs = 100;          // longest single wait on the event
constexpr uint32_t PositionPollMs = 10;

// The ring of the test that runs; the fixture releases the ring's blocks
// before the fake is reset.
std::optional<WaveRing> Ring;

WaveRing& ring() {
  if (!Ring) Ring.emplace(Fake, OpenedRate);
  return *Ring;
}

class WaveRingTest : public FakeAudioTest {
 protected:
  void TearDown() override {
    if (Ring) Ring->Release();
    Ring.reset();
    FakeAudioTest::TearDown();
  }
};

void StartRun() {
  std::string refusal;
  ASSERT_TRUE(Fake.Open(OpenedRate, true, refusal)) << refusal;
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
    std::memcpy(slot.Buffer.data + slot.Buffer.length, samples.data(), samples.size());
  }
  slot.Buffer.length += static_cast<uint32_t>(samples.size());
  ring().SubmitSlot();
  return true;
}

// The end of a run, as the port closes the device.
void CloseRun() {
  Fake.Reset();
  Fake.Close();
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

size_t CountSleeps(uint32_t milliseconds) {
  size_t n = 0;
  for (const FakeCallRecord& c : Fake.calls) {
    if (c.kind == FakeCall::Sleep && c.value == milliseconds) ++n;
  }
  return n;
}

bool IsClear(const WaveSlot& slot) {
  return slot.Buffer.data == nullptr && slot.Buffer.length == 0 && slot.Buffer.flags == 0;
}

uint32_t PlayMs(uint64_t samples) { return static_cast<uint32_t>(samples * 1000 / OpenedRate); }

// ---------------------------------------------------------------- memory

TEST_F(WaveRingTest, AllocateGivesEverySlotABlockOfFullCapacity) {
  StartRun();
  EXPECT_EQ(Fake.Count(FakeCall::Alloc), SlotCount);
  for (const FakeCallRecord& c : Fake.calls) {
    if (c.kind == FakeCall::Alloc) {
      EXPECT_EQ(c.value, 7326u);
    }
  }
  for (uint32_t i = 0; i < SlotCount; ++i) {
    const WaveSlot& slot = ring().Slot(i);
    ASSERT_NE(slot.Buffer.data, nullptr) << i;
    EXPECT_EQ(slot.Device, &Fake) << i;
    EXPECT_EQ(slot.Capacity, 7326u) << i;
    EXPECT_EQ(slot.Buffer.length, 0u) << i;
    EXPECT_EQ(slot.Buffer.flags, 0u) << i;
  }
}

TEST_F(WaveRingTest, ReleaseBeforeAllocateFreesNothingAndLeavesSlotsClear) {
  ring().Release();
  EXPECT_EQ(Fake.Count(FakeCall::Free), 0u);
  for (uint32_t i = 0; i < SlotCount; ++i) EXPECT_TRUE(IsClear(ring().Slot(i))) << i;
}

TEST_F(WaveRingTest, ReleaseAfterAPlayedRunFreesEveryBlock) {
  StartRun();
  PlayByteUnits(5);
  ring().DrainSlots();
  CloseRun();
  Fake.calls.clear();
  ring().Release();
  ASSERT_EQ(Fake.calls.size(), SlotCount);
  for (uint32_t i = 0; i < SlotCount; ++i) {
    EXPECT_EQ(Fake.calls[i].kind, FakeCall::Free) << i;
    EXPECT_EQ(Fake.calls[i].value, i);
  }
  // The played slots lose their queued mark without being taken back.
  EXPECT_EQ(Fake.Count(FakeCall::TakeBack), 0u);
  for (uint32_t i = 0; i < SlotCount; ++i) {
    const WaveSlot& slot = ring().Slot(i);
    EXPECT_TRUE(IsClear(slot));
    EXPECT_EQ(slot.Capacity, 0u);
  }
}

struct DestructorCase {
  uint32_t flags;
  bool frees;
};

class SlotDestructorTest : public WaveRingTest,
                           public ::testing::WithParamInterface<DestructorCase> {};

TEST_P(SlotDestructorTest, FreesOnlyASlotStillMarkedQueued) {
  {
    WaveSlot slot{};
    slot.Device = &Fake;
    slot.Buffer.data = Fake.Allocate(SlotCapacity);
    slot.Buffer.flags = GetParam().flags;
    Fake.calls.clear();
  }
  const size_t expected = GetParam().frees ? 1 : 0;
  EXPECT_EQ(Fake.Count(FakeCall::Free), expected);
}

INSTANTIATE_TEST_SUITE_P(Flags, SlotDestructorTest,
                         ::testing::Values(
                             // Left marked queued at the end of a played run.
                             DestructorCase{BufferQueued | BufferDone, true},
                             DestructorCase{BufferQueued, true},
                             // Never queued, or already released.
                             DestructorCase{0, false}, DestructorCase{BufferDone, false}));

// ---------------------------------------------------------------- the ring

TEST_F(WaveRingTest, FirstSlotCountUnitsAreQueuedInRingOrderWithoutAWait) {
  StartRun();
  PlayByteUnits(SlotCount);
  EXPECT_EQ(Fake.Count(FakeCall::Wait), 0u);
  EXPECT_EQ(Fake.Count(FakeCall::TakeBack), 0u);
  ASSERT_EQ(Fake.Count(FakeCall::Queue), SlotCount);
  for (uint32_t i = 0; i < SlotCount; ++i) {
    const FakeCallRecord& queued = Fake.calls[IndexOf(FakeCall::Queue, i)];
    EXPECT_EQ(queued.buffer, &ring().Slot(i).Buffer) << i;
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
  EXPECT_EQ(Fake.Kinds(),
            (std::vector<FakeCall>{FakeCall::Wait, FakeCall::TakeBack, FakeCall::Queue}));
  EXPECT_EQ(Fake.calls[1].buffer, &ring().Slot(0).Buffer);
  EXPECT_EQ(Fake.calls[2].buffer, &ring().Slot(0).Buffer);
  EXPECT_EQ(Fake.calls[2].value, 100u);  // from empty, not behind the old unit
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
  EXPECT_EQ(Fake.calls.front().kind, FakeCall::TakeBack);
}

TEST_F(WaveRingTest, StaleSignalLeadsToAnotherWaitNeverToReuse) {
  StartRun();
  PlayByteUnits(SlotCount);
  Fake.Signal();  // for no buffer
  Fake.calls.clear();
  ASSERT_TRUE(ring().AcquireSlot());
  EXPECT_EQ(Fake.Kinds(),
            (std::vector<FakeCall>{FakeCall::Wait, FakeCall::Wait, FakeCall::TakeBack}));
  EXPECT_EQ(Fake.playedSamples, ByteUnitSamples);  // slot 0 really finished first
}

TEST_F(WaveRingTest, StaleSignalFromTheOpenIsNotTakenForAFinishedSlot) {
  Fake.signalOnOpen = true;
  StartRun();
  PlayByteUnits(SlotCount + 1);
  EXPECT_EQ(Fake.Count(FakeCall::Wait), 2u);
  EXPECT_EQ(Fake.Count(FakeCall::TakeBack), 1u);
}

TEST_F(WaveRingTest, EmptyUnitTakesASlotLikeAnyOther) {
  StartRun();
  ASSERT_TRUE(PlayUnit({}));
  ASSERT_EQ(Fake.Count(FakeCall::Queue), 1u);
  EXPECT_EQ(Fake.calls[IndexOf(FakeCall::Queue)].buffer, &ring().Slot(0).Buffer);
  EXPECT_EQ(Fake.calls[IndexOf(FakeCall::Queue)].value, 0u);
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
    AppendTarget target{slot.Buffer.data, slot.Buffer.length};
    WriteByteFrame(target, settings, carry, byte);
    slot.Buffer.length = target.length;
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
  Fake.onSleep = [](uint32_t milliseconds) { Fake.PlayFor(milliseconds); };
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
  EXPECT_EQ(Fake.queuesAtFinish, Fake.queues);
  EXPECT_FALSE(ring().Failed());
}

struct PlayedOutCase {
  const char* name;
  uint64_t countBefore;  // samples the device had counted before the run
};
void PrintTo(const PlayedOutCase& c, std::ostream* os) { *os << c.name; }

class PlayedOutTest : public WaveRingTest, public ::testing::WithParamInterface<PlayedOutCase> {};

TEST_P(PlayedOutTest, DrainWaitsForThePlayedPositionBeforeTheReset) {
  StartRun();
  Fake.playedSamples = GetParam().countBefore;
  ring().CountFrom(GetParam().countBefore);
  PlayByteUnits(5);
  // Every buffer comes back at the first sleep, but the last 2000 samples
  // are still on their way to the speaker, 300 fewer per sleep.
  Fake.positionLag = 2000;
  Fake.onSleep = [](uint32_t) {
    Fake.FinishAll();
    Fake.positionLag -= std::min<uint32_t>(Fake.positionLag, 300);
  };
  const size_t drainStart = Fake.calls.size();
  ring().DrainSlots();
  uint64_t position = 0;
  ASSERT_TRUE(ring().ReadPlayedPosition(position));
  EXPECT_EQ(position, GetParam().countBefore + 5 * ByteUnitSamples);
  CloseRun();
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
  uint32_t clockStart;
  bool positionKnown;  // whether the position can be waited for at all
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
  Fake.positionKnown = c.positionKnown;
  ring().DrainSlots();
  const uint32_t elapsed = Fake.clock - c.clockStart;
  EXPECT_TRUE(ring().Failed());
  EXPECT_FALSE(ring().Gap());
  EXPECT_TRUE(Fake.queue.empty());
  if (!c.positionKnown) {
    EXPECT_EQ(CountSleeps(PositionPollMs), 0u);
    EXPECT_EQ(Fake.Count(FakeCall::Position), 1u);
    return;
  }
  // One drain poll (in which the device began: every buffer came back),
  // then the lag's play time and the grace, to one poll.
  const uint32_t bound = 100 + PlayMs(100) + GraceMs;
  EXPECT_GE(elapsed, bound);
  EXPECT_LE(elapsed, bound + PositionPollMs);
}

INSTANTIATE_TEST_SUITE_P(Cases, StuckPositionTest,
                         ::testing::Values(StuckPositionCase{"stuck", 0, true},
                                           // The clock wraps during the wait.
                                           StuckPositionCase{"tickWrap", 0xFFFFFF00u, true},
                                           // A device that cannot report the position cannot
                                           // confirm the end: reported at once.
                                           StuckPositionCase{"noPosition", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct StoppedDeviceCase {
  const char* name;
  bool begun;  // the device has played before it stops
};
void PrintTo(const StoppedDeviceCase& c, std::ostream* os) { *os << c.name; }

class StoppedDeviceTest : public WaveRingTest,
                          public ::testing::WithParamInterface<StoppedDeviceCase> {
 protected:
  uint32_t Grace() const { return GetParam().begun ? GraceMs : StartGraceMs; }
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
  const uint32_t start = Fake.clock;
  ring().DrainSlots();
  const uint32_t elapsed = Fake.clock - start;
  EXPECT_TRUE(ring().Failed());
  EXPECT_FALSE(ring().Gap());
  const uint32_t bound = PlayMs(queued) + Grace();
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
  EXPECT_EQ(IndexOf(FakeCall::Pause), runStart);  // before the first buffer is queued
  ASSERT_EQ(Fake.Count(FakeCall::Restart), 1u);
  const size_t restart = IndexOf(FakeCall::Restart);
  if (units >= SlotCount) {
    EXPECT_EQ(restart, IndexOf(FakeCall::Queue, SlotCount - 1) + 1);
  } else {
    EXPECT_EQ(restart, drainStart);  // before the drain's first sleep
  }
  std::vector<std::vector<uint8_t>> expected;
  for (uint32_t unit = 0; unit < units; ++unit)
    expected.push_back(UnitSamples(unit, ByteUnitSamples));
  EXPECT_EQ(Fake.written, expected);
  EXPECT_FALSE(ring().Failed());
}

INSTANTIATE_TEST_SUITE_P(Units, PrimingTest,
                         ::testing::Values(PrimingCase{1},     // shorter than the ring
                                           PrimingCase{31},    // one short of full
                                           PrimingCase{32},    // exactly full
                                           PrimingCase{40}));  // longer

// ---------------------------------------------------------------- failures

struct RefusedBufferCase {
  const char* name;
  uint32_t unit;  // the refused one
};
void PrintTo(const RefusedBufferCase& c, std::ostream* os) { *os << c.name; }

class RefusedBufferTest : public WaveRingTest,
                          public ::testing::WithParamInterface<RefusedBufferCase> {};

TEST_P(RefusedBufferTest, RefusedBufferStopsTheRunWithoutAWaitForIt) {
  const RefusedBufferCase& c = GetParam();
  StartRun();
  Fake.failedQueues.insert(c.unit);
  PlayByteUnits(c.unit + 1);
  EXPECT_TRUE(ring().Failed());
  EXPECT_EQ(Fake.written.size(), c.unit);
  const DeviceBuffer* refused = &ring().Slot(c.unit % SlotCount).Buffer;
  EXPECT_EQ(refused->flags & BufferQueued, 0u);
  // A refused buffer is never queued, so nothing is taken back or waited for.
  const FakeCallRecord& last = Fake.calls.back();
  EXPECT_EQ(last.kind, FakeCall::Queue);
  EXPECT_EQ(last.buffer, refused);

  Fake.calls.clear();
  EXPECT_FALSE(PlayUnit(UnitSamples(0, 10)));
  ring().SubmitSlot();
  ring().DrainSlots();
  EXPECT_TRUE(Fake.calls.empty());  // nothing waits, nothing is queued
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedBufferTest,
                         ::testing::Values(RefusedBufferCase{"firstQueue", 0},
                                           RefusedBufferCase{"laterQueue", 3},
                                           // After the ring has gone round once.
                                           RefusedBufferCase{"queueOnReuse", 40}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(StoppedDeviceTest, AcquireGivesUpWhenTheDeviceStopsFinishingBuffers) {
  StartRun();
  // With the ring full once the device has not played yet; after one more
  // unit, for which slot 0 came back in a wait, it has.
  PlayByteUnits(GetParam().begun ? SlotCount + 1 : SlotCount);
  EXPECT_EQ(ring().Begun(), GetParam().begun);
  Fake.Stop();
  Fake.calls.clear();
  const uint32_t start = Fake.clock;
  EXPECT_FALSE(ring().AcquireSlot());
  const uint32_t elapsed = Fake.clock - start;
  EXPECT_TRUE(ring().Failed());
  EXPECT_FALSE(ring().Gap());
  const uint32_t bound = PlayMs(ByteUnitSamples) + Grace();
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
  const uint32_t started = Fake.clock;
  Fake.onWait = [started](uint32_t milliseconds) {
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
  uint32_t graceMs;  // what the device's layer allows
  uint32_t stallMs;  // how long after the ring begins to wait slot 1 comes back
  bool fails;
};
void PrintTo(const StallCase& c, std::ostream* os) { *os << c.name; }

class StallTest : public WaveRingTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallTest, StallAfterTheStartGetsOnlyTheShortGrace) {
  StartRun();
  Fake.graceMs = GetParam().graceMs;
  PlayByteUnits(SlotCount + 1);  // begun
  const uint32_t stalled = Fake.clock;
  const uint32_t stallMs = GetParam().stallMs;
  Fake.onWait = [stalled, stallMs](uint32_t milliseconds) {
    if (Fake.clock + milliseconds - stalled >= stallMs) Fake.FinishOldest();
  };
  EXPECT_EQ(ring().AcquireSlot(), !GetParam().fails);
  EXPECT_EQ(ring().Failed(), GetParam().fails);
  // A stopped device is given up on before its slot would have come back.
  if (GetParam().fails) {
    EXPECT_LT(Fake.clock - stalled, stallMs);
  }
}

INSTANTIATE_TEST_SUITE_P(Stalls, StallTest,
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
enum class GapAt { SlotWait, DrainQueue, DrainPosition, RefusedQueue };

struct GapCase {
  const char* name;
  GapAt where;
  DeviceHealth health;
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
  uint32_t fellAt = 0;
  auto fall = [health = c.health, &fellAt] {
    if (Fake.health != DeviceHealth::Playing) return;
    Fake.health = health;
    Fake.gapSamples = GapSamples;
    fellAt = Fake.clock;
  };
  PlayByteUnits(SlotCount + 3);
  ASSERT_TRUE(ring().Begun());
  size_t writes = Fake.written.size();
  switch (c.where) {
    case GapAt::SlotWait:
      Fake.onWait = [fall](uint32_t) { fall(); };
      EXPECT_FALSE(PlayUnit(UnitSamples(0, ByteUnitSamples)));
      break;
    case GapAt::DrainQueue:
      Fake.onSleep = [fall](uint32_t) { fall(); };
      ring().DrainSlots();
      break;
    case GapAt::DrainPosition:
      // Every buffer back at the first poll, then the position never moves.
      Fake.positionLag = 1000;
      Fake.onSleep = [fall, sleeps = 0](uint32_t) mutable {
        if (sleeps++ == 0) {
          Fake.FinishAll();
        } else {
          fall();
        }
      };
      ring().DrainSlots();
      EXPECT_GE(Fake.Count(FakeCall::Position), 1u);
      break;
    case GapAt::RefusedQueue:
      Fake.FinishAll();
      fall();
      Fake.failedQueues.insert(Fake.queues);
      EXPECT_TRUE(PlayUnit(UnitSamples(0, ByteUnitSamples)));  // acquired, then refused
      writes = Fake.written.size();
      break;
  }
  EXPECT_TRUE(ring().Failed());
  EXPECT_EQ(ring().Gap(), c.health == DeviceHealth::RanDry);
  EXPECT_EQ(ring().GapSample(), c.health == DeviceHealth::RanDry ? GapSamples : 0u);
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
  EXPECT_EQ(ring().Gap(), c.health == DeviceHealth::RanDry);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GapTest,
    ::testing::Values(GapCase{"dryInSlotWait", GapAt::SlotWait, DeviceHealth::RanDry},
                      GapCase{"dryInDrain", GapAt::DrainQueue, DeviceHealth::RanDry},
                      GapCase{"dryAtTheEnd", GapAt::DrainPosition, DeviceHealth::RanDry},
                      GapCase{"dryRefusesQueue", GapAt::RefusedQueue, DeviceHealth::RanDry},
                      // A device lost, or no longer answering, is no gap.
                      GapCase{"lostInSlotWait", GapAt::SlotWait, DeviceHealth::Lost},
                      GapCase{"lostInDrain", GapAt::DrainQueue, DeviceHealth::Lost},
                      GapCase{"lostAtTheEnd", GapAt::DrainPosition, DeviceHealth::Lost},
                      GapCase{"lostRefusesQueue", GapAt::RefusedQueue, DeviceHealth::Lost}),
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
  uint32_t slot;
};
void PrintTo(const MissingMemoryCase& c, std::ostream* os) { *os << c.name; }

class MissingMemoryTest : public WaveRingTest,
                          public ::testing::WithParamInterface<MissingMemoryCase> {};

TEST_P(MissingMemoryTest, SlotWithoutMemoryIsNeverFilled) {
  const MissingMemoryCase& c = GetParam();
  Fake.failedAllocs.insert(c.slot);
  StartRun();
  EXPECT_EQ(ring().Slot(c.slot).Buffer.data, nullptr);
  EXPECT_EQ(ring().Slot(c.slot).Capacity, 0u);
  PlayByteUnits(c.slot);
  EXPECT_FALSE(ring().Failed());
  EXPECT_FALSE(PlayUnit(UnitSamples(0, 10)));
  EXPECT_TRUE(ring().Failed());
  EXPECT_EQ(Fake.written.size(), c.slot);
  EXPECT_EQ(ring().CurrentIndex(), c.slot);

  Fake.calls.clear();
  ring().Release();
  EXPECT_EQ(Fake.Count(FakeCall::Free), SlotCount - 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingMemoryTest,
                         ::testing::Values(MissingMemoryCase{"firstAlloc", 0},
                                           MissingMemoryCase{"laterAlloc", 3},
                                           MissingMemoryCase{"lastAlloc", SlotCount - 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
