// The recordings read back: files that sox writes from samples made here,
// through the RIFF reader of our own and through the platform's reader,
// against the samples that went in; and the files neither may take as sound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "input/riff_reader.h"
#include "input/sound_file.h"
#include "tests/images/wide_wav.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Opener =
    std::function<std::unique_ptr<SoundFile>(const std::string&, SoundFileFault&, std::string&)>;

constexpr size_t Frames = 12000;  // over a 64 KiB piece for the widest rows
// Read in pieces of an odd size, so that pieces end in the middle of the
// reader's own.
constexpr size_t ReadFrames = 777;
constexpr uint32_t Seed = 12345;
constexpr int FifoWriterSeconds = 20;
constexpr uint32_t LcgMultiplier = 1664525;
constexpr uint32_t LcgIncrement = 1013904223;

// One encoding as sox names it, and the full scale of its integers.
struct Encoding {
  const char* soxName;  // sox -e
  int bits;
  bool isFloat;
  bool isUnsigned;
};
constexpr Encoding U8{"unsigned-integer", 8, false, true};
constexpr Encoding S16{"signed-integer", 16, false, false};
constexpr Encoding S24{"signed-integer", 24, false, false};
constexpr Encoding S32{"signed-integer", 32, false, false};
constexpr Encoding F32{"floating-point", 32, true, false};

// Samples of an encoding: the raw bytes given to sox and the values a reader
// must give back. The first two are the extremes, the rest pseudo-random.
struct Samples {
  Bytes raw;
  std::vector<float> values;
};

Samples MakeSamples(const Encoding& e, size_t count) {
  Samples s;
  uint32_t state = Seed;
  const int64_t scale = int64_t{1} << (e.bits - 1);
  for (size_t i = 0; i < count; ++i) {
    state = state * LcgMultiplier + LcgIncrement;
    if (e.isFloat) {
      const float value = i == 0   ? -1.0f
                          : i == 1 ? 1.0f
                                   : static_cast<float>(state) / 4294967296.0f * 2 - 1;
      uint32_t bits = 0;
      std::memcpy(&bits, &value, sizeof(bits));
      for (int b = 0; b < 4; ++b) s.raw.push_back(static_cast<uint8_t>(bits >> (8 * b)));
      s.values.push_back(value);
      continue;
    }
    // The value as a signed integer of the width.
    const int64_t value = i == 0 ? -scale
                          : i == 1
                              ? scale - 1
                              : static_cast<int64_t>(static_cast<int32_t>(state)) >> (32 - e.bits);
    const uint64_t stored =
        e.isUnsigned ? static_cast<uint64_t>(value + scale) : static_cast<uint64_t>(value);
    for (int b = 0; b < e.bits / 8; ++b) s.raw.push_back(static_cast<uint8_t>(stored >> (8 * b)));
    s.values.push_back(static_cast<float>(static_cast<double>(value) / static_cast<double>(scale)));
  }
  return s;
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string SoxInput(const Encoding& e, uint32_t rate, int channels) {
  return std::string("-t raw -L -r ") + std::to_string(rate) + " -e " + e.soxName + " -b " +
         std::to_string(e.bits) + " -c " + std::to_string(channels);
}

class SoundFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = ::testing::TempDir() + "sound-files-" + std::to_string(getpid()) + "/";
    mkdir(dir_.c_str(), 0700);
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }
  static void Run(const std::string& command) {
    ASSERT_EQ(std::system((command + " 2>/dev/null").c_str()), 0) << command;
  }
  std::string dir_;
};

// Every sample of the file at path through the opener, read in pieces.
std::vector<float> ReadThrough(const Opener& open, const std::string& path,
                               SoundFileFormat& format) {
  SoundFileFault fault = SoundFileFault::CannotOpen;
  std::string detail;
  std::unique_ptr<SoundFile> file = open(path, fault, detail);
  EXPECT_EQ(fault, SoundFileFault::None) << detail;
  if (file == nullptr) return {};
  format = file->Format();
  std::vector<float> all;
  std::vector<float> piece(ReadFrames * format.channels);
  while (size_t got = file->Read(piece.data(), ReadFrames)) {
    all.insert(all.end(), piece.begin(), piece.begin() + static_cast<long>(got * format.channels));
  }
  EXPECT_FALSE(file->Failed());
  return all;
}

struct Readers {
  const char* name;
  Opener open;
};
const Readers Both[] = {{"riff", OpenRiffFile}, {"platform", OpenSoundFile}};

// How sox writes the file: to it, or to a pipe, whose header cannot say
// the length; and through a pipe that the reader reads as sox writes it.
enum class Written { ToFile, ThroughPipe, IntoFifo };

struct GoodCase {
  const char* name;  // what the row shows
  Encoding encoding;
  uint32_t rate;
  int channels;
  Written written;
  bool oddChunk;  // an unknown chunk of odd size, and its pad byte, before the data
};

const GoodCase GoodCases[] = {
    {"8-bit unsigned mono", U8, 44100, 1, Written::ToFile, false},
    {"16-bit stereo at 48000", S16, 48000, 2, Written::ToFile, false},
    {"24-bit mono: sox's extensible header", S24, 44100, 1, Written::ToFile, false},
    {"32-bit integer mono", S32, 48000, 1, Written::ToFile, false},
    {"32-bit float stereo", F32, 44100, 2, Written::ToFile, false},
    {"16-bit in 3 channels: extensible", S16, 48000, 3, Written::ToFile, false},
    {"16-bit stereo written to a pipe", S16, 44100, 2, Written::ThroughPipe, false},
    {"24-bit stereo read from a pipe as written", S24, 48000, 2, Written::IntoFifo, false},
    {"16-bit mono with an odd LIST chunk", S16, 44100, 1, Written::ToFile, true},
};

// A chunk the reader does not know, of 5 bytes and a pad byte.
const Bytes OddChunk = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', 'x', 0};
constexpr size_t PlainFormatEnd = 36;  // RIFF header and a 16-byte fmt chunk

TEST_F(SoundFiles, ReadBackAsWritten) {
  for (const GoodCase& c : GoodCases) {
    SCOPED_TRACE(c.name);
    const Samples samples = MakeSamples(c.encoding, Frames * static_cast<size_t>(c.channels));
    const std::string raw = dir_ + "in.raw", wav = dir_ + "out.wav";
    WriteAll(raw, samples.raw);
    std::remove(wav.c_str());
    const std::string input = SoxInput(c.encoding, c.rate, c.channels);
    const std::string fromPipe = "cat '" + raw + "' | sox " + input + " - -t wav - > '" + wav + "'";
    if (c.written == Written::ThroughPipe) Run(fromPipe);
    if (c.written == Written::ToFile) Run("sox " + input + " '" + raw + "' '" + wav + "'");
    if (c.written == Written::IntoFifo) {
      ASSERT_EQ(mkfifo(wav.c_str(), 0600), 0);
    }
    if (c.oddChunk) {
      Bytes bytes = ReadAll(wav);
      ASSERT_EQ(std::string(bytes.begin() + PlainFormatEnd, bytes.begin() + PlainFormatEnd + 4),
                "data");
      bytes.insert(bytes.begin() + PlainFormatEnd, OddChunk.begin(), OddChunk.end());
      WriteAll(wav, bytes);
    }
    for (const Readers& reader : Both) {
      SCOPED_TRACE(reader.name);
      // Bounded: a writer whose reader never came would wait for ever.
      if (c.written == Written::IntoFifo)
        Run("(timeout " + std::to_string(FifoWriterSeconds) + " sh -c \"" + fromPipe + "\" &)");
      SoundFileFormat format;
      const std::vector<float> got = ReadThrough(reader.open, wav, format);
      EXPECT_EQ(format.sampleRate, c.rate);
      EXPECT_EQ(format.channels, c.channels);
      // Nothing can check the size a pipe's header gives.
      EXPECT_EQ(format.frames, c.written == Written::IntoFifo ? 0 : Frames);
      ASSERT_EQ(got.size(), samples.values.size());
      // Within half a step of the integer scale (floats as they are).
      const double step =
          c.encoding.isFloat ? 0 : 0.5 / static_cast<double>(int64_t{1} << (c.encoding.bits - 1));
      size_t wrong = 0;
      for (size_t i = 0; i < got.size(); ++i) {
        if (std::fabs(static_cast<double>(got[i]) - samples.values[i]) > step) ++wrong;
      }
      EXPECT_EQ(wrong, 0u) << "first: " << got[0] << " want " << samples.values[0];
    }
  }
}

struct BadCase {
  const char* name;
  std::function<void(const std::string& dir, const std::string& path)> make;
  SoundFileFault riff;      // the RIFF reader's word
  SoundFileFault platform;  // libsndfile's
};

// A 16-bit mono recording of a few samples at path, of the type and
// encoding of the sox options.
void SmallWav(const std::string& dir, const std::string& path, const std::string& outputOptions) {
  WriteAll(dir + "small.raw", MakeSamples(S16, 1000).raw);
  const std::string command = "sox " + SoxInput(S16, 44100, 1) + " '" + dir + "small.raw' " +
                              outputOptions + " '" + path + "' 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// A small WAV with the little-endian 16-bit field at offset at set to value.
void PatchedWav(const std::string& dir, const std::string& path, size_t at, uint16_t value) {
  SmallWav(dir, path, "-t wav");
  Bytes bytes = ReadAll(path);
  bytes[at] = static_cast<uint8_t>(value);
  bytes[at + 1] = static_cast<uint8_t>(value >> 8);
  WriteAll(path, bytes);
}

constexpr size_t ChannelsField = 22;
constexpr size_t RateField = 24;  // the low half; the high half is 0 at 44100
constexpr size_t TruncatedHeader = 30;

const BadCase BadCases[] = {
    {"no file", [](const std::string&, const std::string&) {}, SoundFileFault::CannotOpen,
     SoundFileFault::CannotOpen},
    {"a text",
     [](const std::string&, const std::string& path) {
       const std::string text = "10 PRINT \"HELLO\"\n20 GOTO 10\n";
       WriteAll(path, Bytes(text.begin(), text.end()));
     },
     SoundFileFault::NotSound, SoundFileFault::NotSound},
    {"an empty file", [](const std::string&, const std::string& path) { WriteAll(path, {}); },
     SoundFileFault::NotSound, SoundFileFault::NotSound},
    {"a header cut inside the fmt chunk",
     [](const std::string& dir, const std::string& path) {
       SmallWav(dir, path, "-t wav");
       Bytes bytes = ReadAll(path);
       bytes.resize(TruncatedHeader);
       WriteAll(path, bytes);
     },
     SoundFileFault::NotSound, SoundFileFault::NotSound},
    // libsndfile reads FLAC; ours is WAV only.
    {"a FLAC",
     [](const std::string& dir, const std::string& path) { SmallWav(dir, path, "-t flac"); },
     SoundFileFault::NotSound, SoundFileFault::None},
    // libsndfile decodes these; ours takes PCM and float only.
    {"u-law",
     [](const std::string& dir, const std::string& path) {
       SmallWav(dir, path, "-t wav -e u-law");
     },
     SoundFileFault::Unsupported, SoundFileFault::None},
    {"IMA ADPCM",
     [](const std::string& dir, const std::string& path) {
       SmallWav(dir, path, "-t wav -e ima-adpcm");
     },
     SoundFileFault::Unsupported, SoundFileFault::None},
    {"0 channels",
     [](const std::string& dir, const std::string& path) {
       PatchedWav(dir, path, ChannelsField, 0);
     },
     SoundFileFault::Unsupported, SoundFileFault::NotSound},
    {"a rate of 0",
     [](const std::string& dir, const std::string& path) { PatchedWav(dir, path, RateField, 0); },
     SoundFileFault::Unsupported, SoundFileFault::NotSound},
    // A header's word for the memory every frame takes: more channels than
    // libsndfile takes are refused by both.
    {"65535 channels",
     [](const std::string&, const std::string& path) { WriteAll(path, SilentWav8(65535, 4)); },
     SoundFileFault::Unsupported, SoundFileFault::NotSound},
    {"1024 channels, the most either takes",
     [](const std::string&, const std::string& path) { WriteAll(path, SilentWav8(1024, 4)); },
     SoundFileFault::None, SoundFileFault::None},
};

TEST_F(SoundFiles, RefusedForWhatTheyAre) {
  for (const BadCase& c : BadCases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "bad";
    std::remove(path.c_str());
    c.make(dir_, path);
    for (const auto& [reader, want] :
         {std::pair{Both[0], c.riff}, std::pair{Both[1], c.platform}}) {
      SCOPED_TRACE(reader.name);
      SoundFileFault fault = SoundFileFault::None;
      std::string detail;
      const std::unique_ptr<SoundFile> file = reader.open(path, fault, detail);
      EXPECT_EQ(fault, want) << detail;
      EXPECT_EQ(file == nullptr, want != SoundFileFault::None);
      if (want != SoundFileFault::None) {
        EXPECT_FALSE(detail.empty());
      }
      if (want == SoundFileFault::CannotOpen) {
        EXPECT_EQ(detail, std::strerror(ENOENT));
      }
    }
  }
}

}  // namespace
