// TSX images played as a whole: an image of a file's MSX blocks decodes to
// the file's recording; an MSX block at 1200 baud against the program's own
// recording of the same bytes, pulse by pulse; every base block's length
// against its T-states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "synth/bit_writer.h"
#include "synth/pulse_clock.h"
#include "synth/tone_units.h"
#include "synth/signal_settings.h"
#include "tape/tape.h"
#include "synth/tape_renderer.h"
#include "tsx/tsx_image.h"
#include "tests/support/expected_tape.h"
#include "tests/support/kept_units.h"
#include "tests/support/tape_decoder.h"
#include "tests/images/tsx_builder.h"

namespace {

// An MSX bit at 1200 baud: two 0-bit pulses or four 1-bit pulses.
constexpr uint64_t MsxBitTStates = 2 * MsxZeroPulse;
constexpr uint32_t OnesPerPilotPulse = 4;  // a 1 bit is four pilot pulses
constexpr uint64_t SamplesPerMs = 48;      // at 48000 Hz

class TsxPlay : public ::testing::Test {
 protected:
  void SetUp() override { KeptUnits.clear(); }

  Samples Played(const Tape& tape) {
    KeptUnits.clear();
    PlayerControl control;
    EXPECT_TRUE(TapeRenderer(settings_, control).Play(tape, KeptUnitSink));
    return KeptSamples();
  }

  SignalSettings settings_{1200, 10, 48000, false, DefaultFilePauseMs};
};

// The test file: every byte value, in an order that is not a count.
std::vector<uint8_t> TestFile(size_t size) {
  std::vector<uint8_t> file;
  for (size_t i = 0; i < size; ++i) file.push_back(static_cast<uint8_t>(i * 37 + i / 256));
  return file;
}

// The image a converter makes of a recording: each tone and the bytes after
// it a 0x4B block, each silence its pause (whole milliseconds), a second's
// pause after the last.
TsxBuilder ImageOf(const std::vector<TapeEvent>& events, std::vector<uint16_t>& pauses) {
  TsxBuilder image;
  for (size_t i = 0; i < events.size();) {
    const uint64_t ones = events[i].count;
    std::vector<uint8_t> bytes;
    for (++i; i < events.size() && events[i].kind == TapeEvent::Byte; ++i)
      bytes.push_back(events[i].value);
    uint16_t pause = 1000;
    if (i < events.size() && events[i].kind == TapeEvent::Silence) {
      pause =
          static_cast<uint16_t>(std::lround(static_cast<double>(events[i].count) / SamplesPerMs));
      ++i;
    }
    pauses.push_back(pause);
    image.MsxBlock(pause, static_cast<uint16_t>(ones * OnesPerPilotPulse), bytes);
  }
  return image;
}

TEST_F(TsxPlay, AnImageOfAFilesBlocksDecodesToTheFilesRecording) {
  const std::string name = "file  ";
  for (TapeMode mode : {Save, BSave, CSave}) {
    SCOPED_TRACE(mode);
    const std::vector<TapeEvent> recording =
        ExpectedRecording(mode, TestFile(600), name, settings_.baud, settings_.rate);
    std::vector<uint16_t> pauses;
    const TsxBuilder image = ImageOf(recording, pauses);
    const Layout layout = LayOutTsxImage(image.bytes(), {});
    ASSERT_TRUE(ReadToTheEnd(layout.messages));
    const Tape& tape = layout.tape;
    // The image starts Low, the program's own recordings High: mirrored, its
    // bits begin High as the decoder reads them. Every pause begins with a
    // millisecond of the last level.
    const std::vector<TapeEvent> decoded = DecodeTimedTape(
        Mirrored(Played(tape)),
        static_cast<double>(MsxBitTStates * settings_.rate) / TStatesPerSecond, SamplesPerMs);
    // The same tones and bytes; each silence its pause but the first
    // millisecond, give or take a sample; one more after the last block.
    std::vector<TapeEvent> expected;
    size_t block = 0;
    for (const TapeEvent& event : recording) {
      if (event.kind != TapeEvent::Silence) expected.push_back(event);
      if (event.kind == TapeEvent::Silence) {
        expected.push_back({TapeEvent::Silence, (pauses[block++] - 1u) * SamplesPerMs, 0});
      }
    }
    expected.push_back({TapeEvent::Silence, (pauses.back() - 1u) * SamplesPerMs, 0});
    ASSERT_EQ(decoded.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      if (expected[i].kind == TapeEvent::Silence) {
        ASSERT_EQ(decoded[i].kind, TapeEvent::Silence) << i;
        EXPECT_LE(std::llabs(static_cast<long long>(decoded[i].count - expected[i].count)), 1) << i;
      } else {
        ASSERT_EQ(decoded[i], expected[i]) << i;
      }
    }
    EXPECT_EQ(tape.files.size(), 1u);
    EXPECT_EQ(std::string(tape.files[0].name.begin(), tape.files[0].name.end()), name);
  }
}

TEST_F(TsxPlay, AnMsxBlockIsTheProgramsOwnRecordingPulseByPulseAndExactlyItsTStates) {
  const std::vector<uint8_t> bytes = TestFile(64);
  Tape own;
  AddFile(own, {});
  AddTone(own, ShortTone, true);
  AddBytes(own, bytes.data(), bytes.size(), PieceRole::Data);
  std::vector<SampleRun> ownRuns = SplitSampleRuns(Played(own));
  // Each of the program's segments ends in a sample at the next level (on
  // the sample grid, the transition sample is that level): its first run
  // is one short and one sample follows its last.
  ASSERT_EQ(ownRuns.back().length, 1u);
  ownRuns.pop_back();

  const uint64_t pilotPulses = UnitCount(ShortTone, settings_.baud) * 10 * OnesPerPilotPulse;
  const TsxBuilder msxBlock = TsxBuilder().MsxBlock(0, static_cast<uint16_t>(pilotPulses), bytes);
  const Tape image = LayOutTsxImage(msxBlock.bytes(), {}).tape;
  const Samples played = Played(image);
  const std::vector<SampleRun> runs = SplitSampleRuns(played);

  // A 729-T-state pulse is 9.9977 samples, the program's 10: pulse by pulse
  // within a sample, though the two drift apart by 25 samples in all.
  ASSERT_EQ(runs.size(), ownRuns.size());
  for (size_t i = 0; i < runs.size(); ++i) {
    ASSERT_LE(std::llabs(static_cast<long long>(runs[i].length - ownRuns[i].length)), 1) << i;
    ASSERT_EQ(runs[i].value, i % 2 == 0 ? 118 : 138) << i;  // Low first
  }
  // The short tone's 201 units of ten 1 bits are 8040 pilot pulses of 729,
  // then 64 bytes of 11 bits of 2916 T-states: 5,861,160 + 2,052,864 =
  // 7,914,024 T-states, 108,535.2 samples.
  const uint64_t tstates = pilotPulses * MsxOnePulse + bytes.size() * 11 * MsxBitTStates;
  EXPECT_EQ(tstates, 7914024u);
  EXPECT_EQ(played.size(), tstates * settings_.rate / TStatesPerSecond);
  EXPECT_EQ(played.size(), 108535u);
  uint64_t ownLength = 1;  // the sample dropped above
  for (const SampleRun& run : ownRuns) ownLength += run.length;
  EXPECT_EQ(ownLength, 8040u * 10 + 64 * 11 * 40);  // 40 samples a bit: 25 more
}

// A small image of each base block and its length in T-states, added up by
// hand from the format's fields.
struct LengthCase {
  const char* what;
  TsxBuilder image;
  uint64_t tstates;
  uint64_t heldMs;  // the stops' holds, which are not T-states
};

std::vector<LengthCase> LengthCases() {
  std::vector<LengthCase> cases;
  // 8063 x 2168 + 667 + 735 + 8 x 2 x 855 + 8 x 2 x 1710 + 10 ms.
  cases.push_back({"0x10", TsxBuilder().StandardData(10, {0x00, 0xFF}),
                   17480584 + 1402 + 13680 + 27360 + 35000, 0});
  // 10 x 1000 + 500 + 600 + four 1 bits of 2 x 600.
  cases.push_back({"0x11", TsxBuilder().TurboData(1000, 500, 600, 300, 600, 10, 4, 0, {0xF0}),
                   10000 + 1100 + 4800, 0});
  cases.push_back({"0x12", TsxBuilder().PureTone(333, 11), 3663, 0});
  cases.push_back({"0x13", TsxBuilder().PulseSequence({100, 200, 300}), 600, 0});
  // Four 0 bits of 2 x 400, four 1 bits of 2 x 800, 2 ms.
  cases.push_back({"0x14", TsxBuilder().PureData(400, 800, 8, 2, {0x0F}), 3200 + 6400 + 7000, 0});
  cases.push_back({"0x15", TsxBuilder().DirectRecording(79, 0, 3, {0x55, 0xFF}), 79 * 11, 0});
  cases.push_back({"0x20", TsxBuilder().PureTone(100, 2).Pause(5), 200 + 17500, 0});
  cases.push_back(
      {"0x21/0x22: the group's stop holds 2 s",
       TsxBuilder().GroupStart("a").PureTone(100, 2).Pause(1).GroupEnd().PureTone(100, 2),
       200 + 3500 + 200, DefaultFilePauseMs});
  cases.push_back({"0x24/0x25", TsxBuilder().LoopStart(3).PureTone(100, 3).LoopEnd(), 900, 0});
  cases.push_back({"0x2B", TsxBuilder().SignalLevel(1).PureTone(100, 1), 100, 0});
  cases.push_back({"0x30 to 0x5A sound nothing",
                   TsxBuilder()
                       .Text("t")
                       .Message(1, "m")
                       .ArchiveInfo(0, "a")
                       .HardwareType(0, 0, 0)
                       .CustomInfo("c", {1})
                       .Glue()
                       .PureTone(100, 1),
                   100, 0});
  // 8 x 729 + 11 bits of 2916 + 3 ms.
  cases.push_back({"0x4B", TsxBuilder().MsxBlock(3, 8, {0x00}), 5832 + 32076 + 10500, 0});
  return cases;
}

TEST_F(TsxPlay, EachBaseBlockPlaysAsLongAsItsTStates) {
  settings_.rate = 44100;
  for (const LengthCase& c : LengthCases()) {
    SCOPED_TRACE(c.what);
    const Layout layout = LayOutTsxImage(c.image.bytes(), {});
    ASSERT_TRUE(ReadToTheEnd(layout.messages));
    const Tape& tape = layout.tape;
    EXPECT_EQ(Played(tape).size(),
              c.tstates * settings_.rate / TStatesPerSecond + c.heldMs * settings_.rate / 1000);
  }
}

// 19 bytes: 65535 passes of 65535 pulses of one T-state, 4,294,836,225
// T-states, 1227 s. At 8000 Hz a sample is 437.5 T-states: the end of
// sample m, at 437.5m, falls in pulse ceil(437.5m) - 1 (437, 874, 1312,
// 1749: odd, even, even, odd), and every four samples are 1750 pulses, an
// even number, so High, Low, Low, High over and over.
TEST_F(TsxPlay, AHugeLoopOfTinyPulsesPlaysTheLevelsAtTheSamplePoints) {
  settings_.rate = 8000;
  const Tape tape =
      LayOutTsxImage(TsxBuilder().LoopStart(65535).PureTone(1, 65535).LoopEnd().bytes(), {}).tape;
  const uint64_t samples = uint64_t{4294836225} * 8000 / TStatesPerSecond;
  EXPECT_EQ(samples, 9816768u);
  EXPECT_EQ(CountTapeSamples(tape, settings_, false).samples, samples);
  const Samples played = Played(tape);
  ASSERT_EQ(played.size(), samples);
  const uint8_t pattern[] = {138, 118, 118, 138};
  size_t wrong = 0;
  for (size_t i = 0; i < played.size(); ++i) wrong += played[i] != pattern[i % 4];
  EXPECT_EQ(wrong, 0u);
}

}  // namespace
