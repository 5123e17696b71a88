// The WAV writer: a header that readers take at its word, the recording's
// samples in order, and no file left behind when writing fails.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <iterator>

#include "output/wav_file.h"
#include "synth/signal_settings.h"
#include "tape/tape.h"
#include "synth/tape_renderer.h"
#include "tests/support/kept_units.h"

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Word32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint16_t Word16(const Bytes& b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }
std::string Tag(const Bytes& b, size_t at) {
  return std::string(b.begin() + at, b.begin() + at + 4);
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class WavFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "wav-" + std::to_string(getpid());
    mkdir(dir_.c_str(), 0700);
  }
  // The tape through a fresh renderer into the sink.
  bool Play(const Tape& tape, UnitSink& sink) const {
    PlayerControl control;
    return TapeRenderer(settings_, control).Play(tape, sink);
  }
  uint64_t Count(const Tape& tape) const {
    return CountTapeSamples(tape, settings_, false).samples;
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
  SignalSettings settings_{1200, 10, 48000, false, DefaultFilePauseMs};
  WavWriter wav_;
};

TEST_F(WavFile, HeaderAndSamplesAreTheRecordingAtItsRate) {
  WavWriter writer;
  for (uint32_t rate : {44100u, 48000u}) {
    SCOPED_TRACE(rate);
    settings_.rate = rate;
    const Tape tape = Short();
    const uint64_t total = Count(tape);
    const std::string path = dir_ + "/out.wav";
    int error = 0;
    ASSERT_TRUE(wav_.Create(path, total, settings_.rate, error)) << error;
    ASSERT_TRUE(Play(tape, wav_));
    ASSERT_TRUE(wav_.Finish(error)) << error;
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
  settings_.rate = 48000;
  Tape tape;
  AddFile(tape, {});
  Bytes data(3000);  // 1.3 million samples: the buffer is written more than once
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37);
  AddBytes(tape, data.data(), data.size(), PieceRole::Data);
  KeptUnits.clear();
  ASSERT_TRUE(Play(tape, KeptUnitSink));
  const Bytes played = KeptSamples();
  const std::string path = dir_ + "/long.wav";
  int error = 0;
  ASSERT_TRUE(wav_.Create(path, played.size(), settings_.rate, error));
  ASSERT_TRUE(Play(tape, wav_));
  ASSERT_TRUE(wav_.Finish(error)) << error;
  const Bytes wav = ReadAll(path);
  ASSERT_EQ(wav.size(), 44 + played.size());
  EXPECT_TRUE(std::equal(played.begin(), played.end(), wav.begin() + 44));
  unlink(path.c_str());
}

// What a path names when the writes into it fail, and how they fail.
enum class Target { NewFile, OldFile, Device, LinkToDevice, LinkToFile, Fifo };

struct FailCase {
  const char* what;
  Target target;
  int error;
  bool removed;  // the path is gone afterwards; otherwise it names what it did
};

// A regular file made or emptied by the run goes; nothing else that a path
// names does, and a link is not followed to remove its target.
const FailCase FailCases[] = {
    {"a file the run created, over the file size limit", Target::NewFile, EFBIG, true},
    {"a file the run emptied, over the file size limit", Target::OldFile, EFBIG, true},
    {"a device that is always full, as /dev/full", Target::Device, ENOSPC, false},
    {"a link to that device", Target::LinkToDevice, ENOSPC, false},
    {"a link to a file, over the file size limit", Target::LinkToFile, EFBIG, false},
    {"a FIFO whose reader has gone", Target::Fifo, EPIPE, false},
};

// The major and minor numbers of Linux's always-full device, for a node of
// the test's own: the system's /dev/full is never put at risk.
constexpr unsigned FullMajor = 1;
constexpr unsigned FullMinor = 7;
// Smaller than the short tape's file: its first write goes beyond.
constexpr rlim_t SizeLimit = 4096;

class WavFileFailure : public WavFile {
 protected:
  std::string path_;
  std::string device_;
  std::string file_;
  int reader_ = -1;

  // Makes what the case's path names; false when this system does not let
  // the test make a device node.
  bool Make(Target target) {
    path_ = dir_ + "/out.wav";
    device_ = dir_ + "/full";
    file_ = dir_ + "/kept.wav";
    switch (target) {
      case Target::NewFile:
        return true;
      case Target::OldFile:
        std::ofstream(path_) << "an older file";
        return true;
      case Target::Device:
        return mknod(path_.c_str(), S_IFCHR | 0600, makedev(FullMajor, FullMinor)) == 0;
      case Target::LinkToDevice:
        return mknod(device_.c_str(), S_IFCHR | 0600, makedev(FullMajor, FullMinor)) == 0 &&
               symlink(device_.c_str(), path_.c_str()) == 0;
      case Target::LinkToFile:
        std::ofstream(file_) << "a file behind a link";
        return symlink(file_.c_str(), path_.c_str()) == 0;
      case Target::Fifo:
        // A reader first, so that the writer's open does not wait for one.
        return mkfifo(path_.c_str(), 0600) == 0 &&
               (reader_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK)) >= 0;
    }
    return false;
  }

  // The writes fail: the reader goes, or the process may not grow a file.
  void MakeWritesFail() {
    if (reader_ >= 0) close(reader_);
    reader_ = -1;
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    saved_ = limit;
    limit.rlim_cur = SizeLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  void Restore() { setrlimit(RLIMIT_FSIZE, &saved_); }

  void Clean() {
    unlink(path_.c_str());
    unlink(device_.c_str());
    unlink(file_.c_str());
  }

  void SetUp() override {
    WavFile::SetUp();
    // Failed writes must come back as errors, not as signals.
    savedPipe_ = signal(SIGPIPE, SIG_IGN);
    savedSize_ = signal(SIGXFSZ, SIG_IGN);
  }
  void TearDown() override {
    signal(SIGPIPE, savedPipe_);
    signal(SIGXFSZ, savedSize_);
    WavFile::TearDown();
  }

 private:
  rlimit saved_{};
  void (*savedPipe_)(int) = SIG_DFL;
  void (*savedSize_)(int) = SIG_DFL;
};

TEST_F(WavFileFailure, RemovesOnlyARegularFileThatThePathItselfNames) {
  settings_.rate = 48000;
  const Tape tape = Short();
  for (const FailCase& c : FailCases) {
    SCOPED_TRACE(c.what);
    if (!Make(c.target)) {
      std::printf("not checked here (no device node may be made): %s\n", c.what);
      Clean();
      continue;
    }
    struct stat before {};
    ASSERT_EQ(lstat(path_.c_str(), &before) == 0, c.target != Target::NewFile);
    int error = 0;
    ASSERT_TRUE(wav_.Create(path_, Count(tape), settings_.rate, error)) << error;
    MakeWritesFail();
    Play(tape, wav_);
    const bool finished = wav_.Finish(error);
    Restore();
    EXPECT_FALSE(finished);
    EXPECT_EQ(error, c.error);
    struct stat after {};
    const bool present = lstat(path_.c_str(), &after) == 0;
    EXPECT_EQ(present, !c.removed);
    if (present && !c.removed) {
      EXPECT_EQ((after.st_mode & S_IFMT), (before.st_mode & S_IFMT));
      EXPECT_EQ(after.st_ino, before.st_ino);
    }
    // What a link points to stays where it was.
    if (c.target == Target::LinkToDevice) {
      EXPECT_EQ(stat(device_.c_str(), &after), 0);
      EXPECT_TRUE(S_ISCHR(after.st_mode));
    }
    if (c.target == Target::LinkToFile) {
      EXPECT_EQ(stat(file_.c_str(), &after), 0);
      EXPECT_TRUE(S_ISREG(after.st_mode));
    }
    Clean();
  }
}

TEST_F(WavFile, CannotBeCreatedWhereThereIsNoFolder) {
  settings_.rate = 48000;
  int error = 0;
  EXPECT_FALSE(wav_.Create(dir_ + "/no/such/out.wav", 100, settings_.rate, error));
  EXPECT_EQ(error, ENOENT);
  // Beyond the 32-bit sizes of RIFF.
  EXPECT_FALSE(wav_.Create(dir_ + "/huge.wav", uint64_t{1} << 32, settings_.rate, error));
  EXPECT_EQ(error, EFBIG);
  struct stat status;
  EXPECT_NE(stat((dir_ + "/huge.wav").c_str(), &status), 0);
}

}  // namespace
