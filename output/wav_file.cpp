#include "output/wav_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_identity.h"

namespace {

// The header of a PCM file: RIFF chunk, fmt chunk of 16 bytes, data chunk.
constexpr uint32_t HeaderSize = 44;
constexpr uint32_t FormatChunkSize = 16;
constexpr uint16_t PcmFormat = 1;
constexpr uint16_t MonoChannels = 1;
constexpr uint16_t BitsPerSample = 8;
// RIFF sizes are 32 bits and count the chunk headers after the first 8 bytes.
constexpr uint64_t LargestData = UINT32_MAX - (HeaderSize - 8) - 1;

// Room for many units, written when it is nearly full: big writes cost a
// fraction of a system call per unit.
constexpr size_t BufferSize = 1u << 20;

void PutLittleEndian(uint8_t*& at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *at++ = static_cast<uint8_t>(value >> (8 * i));
}

void PutTag(uint8_t*& at, const char (&tag)[5]) {
  std::memcpy(at, tag, 4);
  at += 4;
}

}  // namespace

WavWriter::WavWriter() : buffer_(BufferSize) {}

// A file never finished is closed as it is.
WavWriter::~WavWriter() {
  if (output_ != nullptr && !IsStandardOutput()) std::fclose(output_);
}

void WavWriter::Flush() {
  if (filled_ == 0 || writeError_ != 0) return;
  if (std::fwrite(buffer_.data(), 1, filled_, output_) != filled_) {
    writeError_ = errno != 0 ? errno : EIO;
  }
  filled_ = 0;
}

bool WavWriter::begin(AppendTarget& target) {
  if (writeError_ != 0) return false;
  if (BufferSize - filled_ < LargestUnitSamples) Flush();
  target = {buffer_.data() + filled_, 0};
  return writeError_ == 0;
}

void WavWriter::finish(const AppendTarget& target) {
  filled_ += target.length;
  written_ += target.length;
}

bool WavWriter::Create(const std::string& path, uint64_t totalSamples, uint32_t rate, int& error) {
  path_ = path;
  expected_ = totalSamples;
  written_ = 0;
  writeError_ = 0;
  filled_ = 0;
  if (totalSamples > LargestData) {
    error = EFBIG;
    return false;
  }
  errno = 0;
  output_ = IsStandardOutput() ? stdout : std::fopen(path.c_str(), "wb");
  if (output_ == nullptr) {
    error = errno;
    return false;
  }
  // A data chunk of odd length is followed by a pad byte, which the RIFF
  // size counts.
  const auto data = static_cast<uint32_t>(totalSamples);
  const uint32_t pad = data & 1;
  uint8_t* at = buffer_.data();
  PutTag(at, "RIFF");
  PutLittleEndian(at, HeaderSize - 8 + data + pad, 4);
  PutTag(at, "WAVE");
  PutTag(at, "fmt ");
  PutLittleEndian(at, FormatChunkSize, 4);
  PutLittleEndian(at, PcmFormat, 2);
  PutLittleEndian(at, MonoChannels, 2);
  PutLittleEndian(at, rate, 4);
  PutLittleEndian(at, rate * MonoChannels * BitsPerSample / 8, 4);  // bytes per second
  PutLittleEndian(at, MonoChannels * BitsPerSample / 8, 2);         // bytes per frame
  PutLittleEndian(at, BitsPerSample, 2);
  PutTag(at, "data");
  PutLittleEndian(at, data, 4);
  filled_ = HeaderSize;
  return true;
}

bool WavWriter::Finish(int& error) {
  Flush();
  if ((expected_ & 1) != 0) {
    buffer_[filled_++] = 0;  // the pad byte
    Flush();
  }
  if (writeError_ == 0 && written_ != expected_) writeError_ = EIO;
  if (std::fflush(output_) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  // Only a regular file is removed, and only the one this run opened (and so
  // created or emptied): never a device, a FIFO or a socket that the path
  // names, nor what a link points to. Told while the file is open.
  const bool removable = !IsStandardOutput() && PathIsOpenRegularFile(path_.c_str(), output_);
  if (!IsStandardOutput() && std::fclose(output_) != 0 && writeError_ == 0) {
    writeError_ = errno != 0 ? errno : EIO;
  }
  output_ = nullptr;
  if (writeError_ == 0) return true;
  error = writeError_;
  if (removable) std::remove(path_.c_str());
  return false;
}
