// The WAV writer: a header that readers take at its word, the recording's
// samples in order, and no file left behind when writing fails.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "output/wav_file.h"
#include "signal/settings.h"
#include "signal/tape.h"
#include "signal/tape_player.h"
#include "tests/kept_units.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Word32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Word16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
std::string Tag(const Bytes& b, size_t at) { return std::string(b.begin() + at, b.begin() + at + 4); }

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class WavFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "wav-" + std::to_string(getpid());
    mkdir(dir_.c_str(), 0700);
    PhaseCarry = 0.0f;
    Volume = 10;
    BaudRate = 1200;
  }
  void TearDown() override {
    SampleRate = 0;
    PhaseCarry = 0.0f;
  }
  // A short tape: a tone, two bytes and a hold, which at 44100 Hz is an odd
  // number of samples.
  static Tape Short() {
    Tape tape;
    AddFile(tape, {});
    AddTone(tape, ShortTone, true);
    AddRepeatedByte(tape, 0xA5, 2, PieceRole::Data);
    AddHold(tape, 7, true);
    return tape;
  }
  std::string dir_;
};

TEST_F(WavFile, HeaderAndSamplesAreTheRecordingAtItsRate) {
  for (uint32_t rate : {44100u, 48000u}) {
    SCOPED_TRACE(rate);
    SampleRate = rate;
    const Tape tape = Short();
    const uint64_t total = CountTapeSamples(tape, nullptr);
    const std::string path = dir_ + "/out.wav";
    int error = 0;
    ASSERT_TRUE(CreateWavFile(path, total, error)) << error;
    ASSERT_TRUE(PlayTape(tape, WavSink));
    ASSERT_TRUE(FinishWavFile(error)) << error;
    const Bytes wav = ReadAll(path);
    const uint32_t pad = total & 1;
    ASSERT_EQ(wav.size(), 44 + total + pad);
    EXPECT_EQ(Tag(wav, 0), "RIFF");
    EXPECT_EQ(Word32(wav, 4), wav.size() - 8);
    EXPECT_EQ(Tag(wav, 8), "WAVE");
    EXPECT_EQ(Tag(wav, 12), "fmt ");
    EXPECT_EQ(Word32(wav, 16), 16u);
    EXPECT_EQ(Word16(wav, 20), 1u);  // PCM
    EXPECT_EQ(Word16(wav, 22), 1u);  // mono
    EXPECT_EQ(Word32(wav, 24), rate);
    EXPECT_EQ(Word32(wav, 28), rate);  // bytes per second at one byte a sample
    EXPECT_EQ(Word16(wav, 32), 1u);
    EXPECT_EQ(Word16(wav, 34), 8u);
    EXPECT_EQ(Tag(wav, 36), "data");
    EXPECT_EQ(Word32(wav, 40), total);
    // 201 tone units of twenty cycles of two levels, the bytes, then 7 ms of
    // the centre line: the levels 118/138 and the centre at the end.
    const Bytes samples(wav.begin() + 44, wav.begin() + 44 + static_cast<long>(total));
    EXPECT_EQ(samples.front(), 138);
    const uint64_t hold = 7 * rate / 1000;
    EXPECT_EQ(Bytes(samples.end() - static_cast<long>(hold), samples.end()), Bytes(hold, 0x80));
    if (pad != 0) {
      EXPECT_EQ(wav.back(), 0);
    }
  }
  EXPECT_EQ(unlink((dir_ + "/out.wav").c_str()), 0);
}

TEST_F(WavFile, ARecordingLongerThanTheBufferArrivesWholeAndInOrder) {
  SampleRate = 48000;
  Tape tape;
  AddFile(tape, {});
  Bytes data(3000);  // 1.3 million samples: the buffer is written more than once
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37);
  AddBytes(tape, data.data(), data.size(), PieceRole::Data);
  KeptUnits.clear();
  ASSERT_TRUE(PlayTape(tape, KeptUnitSink));
  const Bytes played = KeptSamples();
  PhaseCarry = 0.0f;
  const std::string path = dir_ + "/long.wav";
  int error = 0;
  ASSERT_TRUE(CreateWavFile(path, played.size(), error));
  ASSERT_TRUE(PlayTape(tape, WavSink));
  ASSERT_TRUE(FinishWavFile(error)) << error;
  const Bytes wav = ReadAll(path);
  ASSERT_EQ(wav.size(), 44 + played.size());
  EXPECT_TRUE(std::equal(played.begin(), played.end(), wav.begin() + 44));
  unlink(path.c_str());
}

TEST_F(WavFile, AFailedWriteRemovesThePartialFile) {
  SampleRate = 48000;
  // A link to a device that is always full: the writes fail as on a full
  // disk, and the removal takes the link, not the device.
  const std::string path = dir_ + "/full.wav";
  ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
  const Tape tape = Short();
  int error = 0;
  ASSERT_TRUE(CreateWavFile(path, CountTapeSamples(tape, nullptr), error));
  PlayTape(tape, WavSink);
  EXPECT_FALSE(FinishWavFile(error));
  EXPECT_EQ(error, ENOSPC);
  struct stat status;
  EXPECT_NE(lstat(path.c_str(), &status), 0);
  EXPECT_EQ(stat("/dev/full", &status), 0);
}

TEST_F(WavFile, CannotBeCreatedWhereThereIsNoFolder) {
  SampleRate = 48000;
  int error = 0;
  EXPECT_FALSE(CreateWavFile(dir_ + "/no/such/out.wav", 100, error));
  EXPECT_EQ(error, ENOENT);
  // Beyond the 32-bit sizes of RIFF.
  EXPECT_FALSE(CreateWavFile(dir_ + "/huge.wav", uint64_t{1} << 32, error));
  EXPECT_EQ(error, EFBIG);
  struct stat status;
  EXPECT_NE(stat((dir_ + "/huge.wav").c_str(), &status), 0);
}

}  // namespace
