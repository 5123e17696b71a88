// --decode of recording files the test writes: a recording that ends
// between two bytes of a file the MSX would not load whole is in doubt, and
// a float recording's NaN or infinity costs at most the byte it falls in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "synth/signal_settings.h"
#include "tests/fakes/program_in_process.h"
#include "tests/images/reader_images.h"
#include "tests/support/rendered_signal.h"

namespace {

constexpr uint32_t Rate = 48000;
constexpr int32_t Baud = 1200;
constexpr double FrameSamples = 11.0 * Rate / Baud;
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr uint8_t Tokenized = 0xD3, Binary = 0xD0, Ascii = 0xEA;
constexpr size_t TextBlock = 256;
constexpr uint8_t EndOfText = 0x1A;

// Ten times the file-type byte, then the six-byte name.
Bytes Header(uint8_t type, const char* name) {
  constexpr size_t Repeats = 10, NameLength = 6;
  Bytes header(Repeats + NameLength, type);
  std::copy_n(name, NameLength, header.begin() + Repeats);
  return header;
}

// 10 END from 8001h, its end link and CSAVE's seven zeros.
const Bytes Program = {0x07, 0x80, 0x0A, 0x00, 0x81, 0x00, 0x00, 0x00, 0, 0, 0, 0, 0, 0, 0};
// BSAVE's block: C000h to C003h, run from C000h, four bytes.
const Bytes Code = {0x00, 0xC0, 0x03, 0xC0, 0x00, 0xC0, 0x3E, 0x41, 0x00, 0xC9};

Bytes TextOf(const std::string& text) {
  Bytes block(text.begin(), text.end());
  block.resize(TextBlock, EndOfText);
  return block;
}

// A mono WAV of 32-bit floats, as a sound editor saves one.
void WriteFloatWav(const std::string& path, const std::vector<float>& samples) {
  constexpr uint16_t FloatFormat = 3, Channels = 1, Bits = 32;
  const auto bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
  std::ofstream out(path, std::ios::binary);
  auto word = [&out](uint32_t value, int length) {
    for (int i = 0; i < length; ++i) out.put(static_cast<char>(value >> (8 * i)));
  };
  out.write("RIFF", 4);
  word(36 + bytes, 4);
  out.write("WAVEfmt ", 8);
  word(16, 4);
  word(FloatFormat, 2);
  word(Channels, 2);
  word(Rate, 4);
  word(Rate * sizeof(float), 4);
  word(sizeof(float), 2);
  word(Bits, 2);
  out.write("data", 4);
  word(bytes, 4);
  for (float sample : samples) {
    uint32_t bits = 0;
    std::memcpy(&bits, &sample, sizeof(bits));
    word(bits, 4);
  }
}

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

class DecodeFile : public testing::Test {
 protected:
  ~DecodeFile() override {
    std::remove(wav_.c_str());
    std::remove(cas_.c_str());
  }
  InProcessRun Decode(const std::vector<float>& samples) {
    WriteFloatWav(wav_, samples);
    return RunInProcess({"qelsave", "--force", "--decode", wav_, cas_});
  }
  const std::string wav_ = testing::TempDir() + "qel-decode-" + std::to_string(getpid()) + ".wav";
  const std::string cas_ = testing::TempDir() + "qel-decode-" + std::to_string(getpid()) + ".cas";
};

std::vector<float> Rendered(const TestImage& made) {
  return RenderedImage(made.image, {Baud, DefaultVolume, Rate, false, DefaultFilePauseMs});
}

// The signal up to the end of a whole byte of a block, nothing after.
std::vector<float> CutAfter(const std::vector<float>& signal, const ReadBlock& block,
                            size_t bytes) {
  const auto end = static_cast<long>(static_cast<double>(block.dataStart) + bytes * FrameSamples);
  return std::vector<float>(signal.begin(), signal.begin() + end);
}

TEST_F(DecodeFile, ARecordingCutBetweenTwoBytesOfAFileIsInDoubt) {
  const Bytes text = TextOf("10 PRINT \"CUT\"\r\n");
  const struct {
    const char* label;
    std::vector<Bytes> blocks;
    size_t block;  // the one cut, and the bytes of it kept
    size_t bytes;
    const char* doubt;
  } cases[] = {
      {"the header cut at 10 of its 16 bytes",
       {Header(Tokenized, "hello."), Program},
       0,
       10,
       "ファイルのヘッダが16バイトに足りません"},
      {"the program with 3 of its 7 zeros",
       {Header(Tokenized, "hello."), Program},
       1,
       Program.size() - 4,
       "プログラムの終わりがありません"},
      {"the program without its end link",
       {Header(Tokenized, "hello."), Program},
       1,
       6,
       "プログラムの終わりがありません"},
      {"the text's block at 251 of 256 bytes",
       {Header(Ascii, "notes "), text},
       1,
       TextBlock - 5,
       "テキストのブロックが256バイトに足りません"},
      {"the binary short of its last byte",
       {Header(Binary, "game  "), Code},
       1,
       Code.size() - 1,
       "データがアドレスの示す長さより短いです"},
      {"the binary within its addresses",
       {Header(Binary, "game  "), Code},
       1,
       4,
       "データがアドレスの示す長さより短いです"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const TestImage made = ImageOf(c.blocks);
    const std::vector<float> signal = Rendered(made);
    const std::vector<ReadBlock> whole = ReadSignal(signal, Rate, Rate / 50);
    ASSERT_EQ(whole.size(), c.blocks.size());
    const InProcessRun run = Decode(CutAfter(signal, whole[c.block], c.bytes));
    EXPECT_EQ(run.status, Failed) << run.printed;
    EXPECT_NE(run.printed.find(c.doubt), std::string::npos) << run.printed;
  }
}

// A NaN in the header, infinities in the tone and in the program: every
// block is read, whole.
TEST_F(DecodeFile, ANaNOrAnInfinityCostsAtMostItsByte) {
  const TestImage made = ImageOf({Header(Tokenized, "hello."), Program});
  std::vector<float> signal = Rendered(made);
  const std::vector<ReadBlock> whole = ReadSignal(signal, Rate, Rate / 50);
  ASSERT_EQ(whole.size(), 2u);
  constexpr float Infinity = std::numeric_limits<float>::infinity();
  const struct {
    uint64_t at;
    float value;
  } bad[] = {
      {whole[0].dataStart + static_cast<uint64_t>(4.5 * FrameSamples),
       std::numeric_limits<float>::quiet_NaN()},
      {(whole[0].end + whole[1].dataStart) / 2, -Infinity},
      {whole[1].toneStart + (whole[1].dataStart - whole[1].toneStart) / 2, Infinity},
      {whole[1].dataStart + static_cast<uint64_t>(2.3 * FrameSamples), Infinity},
  };
  for (const auto& b : bad) signal[b.at] = b.value;
  const InProcessRun run = Decode(signal);
  EXPECT_EQ(run.status, Done) << run.printed;
  EXPECT_EQ(ReadAll(cas_), made.image) << run.printed;
}

}  // namespace
