#include "output/wav_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "synth/wav_header.h"
#include "platform/file_identity.h"

namespace {

// Room for many units, written when it is nearly full: big writes cost a
// fraction of a system call per unit.
constexpr size_t BufferSize = 1u << 20;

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
  if (totalSamples > LargestWavData) {
    error = EFBIG;
    return false;
  }
  errno = 0;
  output_ = IsStandardOutput() ? stdout : std::fopen(path.c_str(), "wb");
  if (output_ == nullptr) {
    error = errno;
    return false;
  }
  const std::array<uint8_t, WavHeaderSize> header = WavHeader(totalSamples, rate);
  std::copy(header.begin(), header.end(), buffer_.begin());
  filled_ = WavHeaderSize;
  return true;
}

bool WavWriter::Finish(int& error) {
  Flush();
  if (WavPadded(expected_)) {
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
