#include "input/riff_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "input/little_endian.h"
#include "input/riff_samples.h"

namespace {

constexpr size_t TagSize = 4;
constexpr size_t ChunkHeaderSize = 8;
constexpr size_t RiffHeaderSize = 12;
// A data size that says nothing: 0 or all ones, as written by a program that
// could not go back to fill it in.
constexpr uint32_t UnknownSizeAllOnes = 0xFFFFFFFF;
constexpr uint16_t FormatPcm = 0x0001;
constexpr uint16_t FormatFloat = 0x0003;
constexpr uint16_t FormatExtensible = 0xFFFE;
// The fmt chunk: tag, channels, rate, byte rate, block align, bits; then,
// in the extensible one, a size, valid bits, channel mask and the GUID of
// the sub-format, whose first two bytes are a format tag.
constexpr size_t PlainFormatSize = 16;
constexpr size_t ExtensibleFormatSize = 40;
constexpr size_t ChannelsAt = 2;
constexpr size_t RateAt = 4;
constexpr size_t BlockAlignAt = 12;
constexpr size_t BitsAt = 14;
constexpr size_t SubFormatAt = 24;
constexpr size_t SubFormatTailAt = SubFormatAt + 2;
// The rest of every sub-format GUID that stands for a plain format tag.
constexpr uint8_t SubFormatTail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                     0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
// How much is read at a time: a few milliseconds of the widest recordings.
constexpr size_t PieceBytes = 1u << 16;
// Chunks passed over are read through this much at a time.
constexpr size_t SkipPieceBytes = 4096;
// Room for the line that names an encoding not read.
constexpr size_t DetailLineSize = 64;
// The most channels read, as libsndfile reads on Linux: a header that says
// more claims a frame, and a reader for each of its channels, that no
// recording of a tape needs.
constexpr uint16_t MostChannels = 1024;

bool IsTag(const uint8_t* at, const char (&tag)[TagSize + 1]) {
  return std::memcmp(at, tag, TagSize) == 0;
}

// Reads past count bytes: pipes cannot seek.
bool Skip(std::FILE* file, uint64_t count) {
  uint8_t scrap[SkipPieceBytes];
  while (count > 0) {
    const size_t step = static_cast<size_t>(std::min<uint64_t>(count, sizeof(scrap)));
    if (std::fread(scrap, 1, step, file) != step) return false;
    count -= step;
  }
  return true;
}

struct WaveFormat {
  SoundFileFormat Format;
  SampleEncoding Encoding = SampleEncoding::Signed16;
};

// The fmt chunk's fields, or the fault with a line about it.
SoundFileFault ReadFormat(const uint8_t* fmt, size_t size, WaveFormat& wave, std::string& detail) {
  uint16_t tag = Le16(fmt);
  if (tag == FormatExtensible) {
    if (size < ExtensibleFormatSize ||
        std::memcmp(fmt + SubFormatTailAt, SubFormatTail, sizeof(SubFormatTail)) != 0) {
      detail = "extensible WAVE format of an unknown kind";
      return SoundFileFault::Unsupported;
    }
    tag = Le16(fmt + SubFormatAt);
  }
  const uint16_t channels = Le16(fmt + ChannelsAt);
  const uint32_t rate = Le32(fmt + RateAt);
  const uint16_t bits = Le16(fmt + BitsAt);
  if ((tag != FormatPcm && tag != FormatFloat) ||
      !EncodingFor(tag == FormatFloat, bits, wave.Encoding)) {
    char line[DetailLineSize];
    std::snprintf(line, sizeof(line), "WAVE format 0x%04X of %u bits", tag, bits);
    detail = line;
    return SoundFileFault::Unsupported;
  }
  if (channels == 0 || rate == 0) {
    detail = channels == 0 ? "no channels" : "a sample rate of 0";
    return SoundFileFault::Unsupported;
  }
  if (channels > MostChannels) {
    char line[DetailLineSize];
    std::snprintf(line, sizeof(line), "%u channels, more than %u", channels, MostChannels);
    detail = line;
    return SoundFileFault::Unsupported;
  }
  if (Le16(fmt + BlockAlignAt) != channels * SampleBytes(wave.Encoding)) {
    detail = "samples not packed as their width";
    return SoundFileFault::Unsupported;
  }
  wave.Format.sampleRate = rate;
  wave.Format.channels = channels;
  return SoundFileFault::None;
}

class RiffFile : public SoundFile {
 public:
  RiffFile(std::FILE* file, const WaveFormat& wave, uint64_t dataLeft, bool toEnd)
      : file_(file),
        format_(wave.Format),
        encoding_(wave.Encoding),
        frameBytes_(wave.Format.channels * SampleBytes(wave.Encoding)),
        piece_(std::max(PieceBytes - PieceBytes % frameBytes_, frameBytes_)),
        dataLeft_(dataLeft),
        toEnd_(toEnd) {}
  ~RiffFile() override { std::fclose(file_); }

  SoundFileFormat Format() const override { return format_; }
  size_t Read(float* interleaved, size_t frames) override;
  bool Failed() const override { return failed_; }

 private:
  std::FILE* file_;
  SoundFileFormat format_;
  SampleEncoding encoding_;
  size_t frameBytes_;
  std::vector<uint8_t> piece_;
  uint64_t dataLeft_;  // bytes of the data chunk not yet read
  bool toEnd_;         // the data runs to the end of the file, whatever its size said
  bool ended_ = false;
  bool failed_ = false;
};

size_t RiffFile::Read(float* interleaved, size_t frames) {
  size_t done = 0;
  while (done < frames && !ended_) {
    uint64_t want = std::min<uint64_t>((frames - done) * frameBytes_, piece_.size());
    if (!toEnd_) want = std::min(want, dataLeft_ - dataLeft_ % frameBytes_);
    if (want == 0) {
      ended_ = true;
      break;
    }
    const size_t got = std::fread(piece_.data(), 1, static_cast<size_t>(want), file_);
    const size_t whole = got / frameBytes_;
    ToFloats(encoding_, piece_.data(), whole * format_.channels,
             interleaved + done * format_.channels);
    done += whole;
    dataLeft_ -= std::min<uint64_t>(got, dataLeft_);
    if (got < want) {
      // A frame cut short at the end of the file is dropped.
      ended_ = true;
      failed_ = std::ferror(file_) != 0;
    }
  }
  return failed_ ? 0 : done;
}

// The size of a regular file, or 0 for a pipe or a device.
uint64_t RegularFileSize(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return 0;
  const uintmax_t size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<uint64_t>(size);
}

// Walks the chunks up to the data, taking the format on the way.
SoundFileFault ReadHeader(std::FILE* file, WaveFormat& wave, uint32_t& dataSize, uint64_t& dataAt,
                          std::string& detail) {
  uint8_t riff[RiffHeaderSize];
  if (std::fread(riff, 1, sizeof(riff), file) != sizeof(riff) || !IsTag(riff, "RIFF") ||
      !IsTag(riff + ChunkHeaderSize, "WAVE")) {
    detail = "not a RIFF/WAVE file";
    return SoundFileFault::NotSound;
  }
  uint64_t at = sizeof(riff);
  bool haveFormat = false;
  for (;;) {
    uint8_t header[ChunkHeaderSize];
    if (std::fread(header, 1, sizeof(header), file) != sizeof(header)) break;
    at += sizeof(header);
    const uint32_t size = Le32(header + TagSize);
    if (IsTag(header, "data")) {
      if (!haveFormat) break;
      dataSize = size;
      dataAt = at;
      return SoundFileFault::None;
    }
    uint64_t rest = size + (size & 1u);
    if (IsTag(header, "fmt ")) {
      uint8_t fmt[ExtensibleFormatSize] = {};
      const size_t take = std::min<size_t>(size, sizeof(fmt));
      if (size < PlainFormatSize || std::fread(fmt, 1, take, file) != take) break;
      const SoundFileFault fault = ReadFormat(fmt, take, wave, detail);
      if (fault != SoundFileFault::None) return fault;
      haveFormat = true;
      rest -= take;
    }
    if (!Skip(file, rest)) break;
    at += size + (size & 1u);
  }
  detail = "a WAVE file without its format and data";
  return SoundFileFault::NotSound;
}

}  // namespace

std::unique_ptr<SoundFile> OpenRiffFile(const std::string& path, SoundFileFault& fault,
                                        std::string& detail) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    fault = SoundFileFault::CannotOpen;
    detail = std::strerror(errno);
    return nullptr;
  }
  WaveFormat wave;
  uint32_t dataSize = 0;
  uint64_t dataAt = 0;
  fault = ReadHeader(file, wave, dataSize, dataAt, detail);
  if (fault != SoundFileFault::None) {
    std::fclose(file);
    return nullptr;
  }
  const uint64_t frameBytes = wave.Format.channels * SampleBytes(wave.Encoding);
  const uint64_t fileSize = RegularFileSize(path);
  const uint64_t inFile = fileSize > dataAt ? fileSize - dataAt : 0;
  // A size of nothing, or past the end of the file, is a header written
  // before the length was known: the data runs to the end of the file. On a
  // pipe no size can be checked, so none is told.
  const bool toEnd =
      dataSize == 0 || dataSize == UnknownSizeAllOnes || (fileSize > 0 && dataSize > inFile);
  if (fileSize > 0) wave.Format.frames = (toEnd ? inFile : dataSize) / frameBytes;
  detail.clear();
  return std::make_unique<RiffFile>(file, wave, dataSize, toEnd);
}
