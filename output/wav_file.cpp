#include "output/wav_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "output/file_identity.h"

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

FILE* Output = nullptr;
std::string OutputPath;
uint64_t ExpectedSamples = 0;
uint64_t WrittenSamples = 0;
int WriteError = 0;  // the first one; 0 while all went well
uint8_t Buffer[BufferSize];
size_t Filled = 0;

void PutLittleEndian(uint8_t*& at, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) *at++ = static_cast<uint8_t>(value >> (8 * i));
}

void PutTag(uint8_t*& at, const char (&tag)[5]) {
  std::memcpy(at, tag, 4);
  at += 4;
}

bool IsStandardOutput() { return OutputPath == WavToStandardOutput; }

void Flush() {
  if (Filled == 0 || WriteError != 0) return;
  if (std::fwrite(Buffer, 1, Filled, Output) != Filled) WriteError = errno != 0 ? errno : EIO;
  Filled = 0;
}

}  // namespace

bool WavSink::begin(AppendTarget& target) {
  if (WriteError != 0) return false;
  if (BufferSize - Filled < LargestUnitSamples) Flush();
  target = {Buffer + Filled, 0};
  return WriteError == 0;
}

void WavSink::finish(const AppendTarget& target) {
  Filled += target.length;
  WrittenSamples += target.length;
}

bool CreateWavFile(const std::string& path, uint32_t rate, uint64_t totalSamples, int& error) {
  OutputPath = path;
  ExpectedSamples = totalSamples;
  WrittenSamples = 0;
  WriteError = 0;
  Filled = 0;
  if (totalSamples > LargestData) {
    error = EFBIG;
    return false;
  }
  errno = 0;
  Output = IsStandardOutput() ? stdout : std::fopen(path.c_str(), "wb");
  if (Output == nullptr) {
    error = errno;
    return false;
  }
  // A data chunk of odd length is followed by a pad byte, which the RIFF
  // size counts.
  const auto data = static_cast<uint32_t>(totalSamples);
  const uint32_t pad = data & 1;
  uint8_t* at = Buffer;
  PutTag(at, "RIFF");
  PutLittleEndian(at, HeaderSize - 8 + data + pad, 4);
  PutTag(at, "WAVE");
  PutTag(at, "fmt ");
  PutLittleEndian(at, FormatChunkSize, 4);
  PutLittleEndian(at, PcmFormat, 2);
  PutLittleEndian(at, MonoChannels, 2);
  PutLittleEndian(at, rate, 4);
  PutLittleEndian(at, rate * MonoChannels * BitsPerSample / 8, 4);  // bytes per second
  PutLittleEndian(at, MonoChannels * BitsPerSample / 8, 2);               // bytes per frame
  PutLittleEndian(at, BitsPerSample, 2);
  PutTag(at, "data");
  PutLittleEndian(at, data, 4);
  Filled = HeaderSize;
  return true;
}

bool FinishWavFile(int& error) {
  Flush();
  if ((ExpectedSamples & 1) != 0) {
    Buffer[Filled++] = 0;  // the pad byte
    Flush();
  }
  if (WriteError == 0 && WrittenSamples != ExpectedSamples) WriteError = EIO;
  if (std::fflush(Output) != 0 && WriteError == 0) WriteError = errno != 0 ? errno : EIO;
  // Only a regular file is removed, and only the one this run opened (and so
  // created or emptied): never a device, a FIFO or a socket that the path
  // names, nor what a link points to. Told while the file is open.
  const bool removable = !IsStandardOutput() && PathIsOpenRegularFile(OutputPath.c_str(), Output);
  if (!IsStandardOutput() && std::fclose(Output) != 0 && WriteError == 0) {
    WriteError = errno != 0 ? errno : EIO;
  }
  Output = nullptr;
  if (WriteError == 0) return true;
  error = WriteError;
  if (removable) std::remove(OutputPath.c_str());
  return false;
}
