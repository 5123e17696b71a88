#pragma once
// A recording kept in a file (WAV, and on Linux whatever libsndfile reads),
// read as frames of float samples from -1 to 1.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SoundFileFormat {
  uint32_t sampleRate = 0;
  uint16_t channels = 0;
  uint64_t frames = 0;  // 0 when the file does not say
};

class SoundFile {
 public:
  virtual ~SoundFile() = default;
  virtual SoundFileFormat Format() const = 0;
  // Reads up to frames frames, their channels interleaved. Returns the frames
  // read: 0 at the end, or once reading failed (Failed() tells which).
  virtual size_t Read(float* interleaved, size_t frames) = 0;
  virtual bool Failed() const = 0;
};

enum class SoundFileFault { None, CannotOpen, NotSound, Unsupported };

// The recording at path, or nullptr with the fault and the system's or the
// library's text for it.
std::unique_ptr<SoundFile> OpenSoundFile(const std::string& path, SoundFileFault& fault,
                                         std::string& detail);
