// The recordings on Linux: whatever libsndfile reads (WAV, FLAC, AIFF, ...).
// The file is opened here, so that a file that cannot be opened is told in
// the system's words rather than the library's.
#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

#include "input/sound_file.h"

namespace {

class SndFile : public SoundFile {
 public:
  SndFile(int descriptor, SNDFILE* sound, const SF_INFO& info)
      : descriptor_(descriptor), sound_(sound) {
    format_.sampleRate = static_cast<uint32_t>(info.samplerate);
    format_.channels = static_cast<uint16_t>(info.channels);
    // A stream of unknown length reports the largest count there is; and on
    // a pipe the count is the header's, often written before the length
    // was known, which nothing can check.
    struct stat status {};
    const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (regular && info.frames > 0 && info.frames != std::numeric_limits<sf_count_t>::max()) {
      format_.frames = static_cast<uint64_t>(info.frames);
    }
  }
  ~SndFile() override {
    sf_close(sound_);
    close(descriptor_);
  }

  SoundFileFormat Format() const override { return format_; }
  size_t Read(float* interleaved, size_t frames) override {
    if (failed_) return 0;
    const sf_count_t got = sf_readf_float(sound_, interleaved, static_cast<sf_count_t>(frames));
    if (got <= 0) failed_ = sf_error(sound_) != SF_ERR_NO_ERROR;
    return got > 0 && !failed_ ? static_cast<size_t>(got) : 0;
  }
  bool Failed() const override { return failed_; }

 private:
  int descriptor_;
  SNDFILE* sound_;
  SoundFileFormat format_;
  bool failed_ = false;
};

// The library's own codes; the others it has are finer kinds of a file it
// cannot read.
SoundFileFault FaultOf(int code) {
  switch (code) {
    case SF_ERR_SYSTEM:
      return SoundFileFault::CannotOpen;
    case SF_ERR_UNSUPPORTED_ENCODING:
      return SoundFileFault::Unsupported;
    default:
      return SoundFileFault::NotSound;
  }
}

}  // namespace

std::unique_ptr<SoundFile> OpenSoundFile(const std::string& path, SoundFileFault& fault,
                                         std::string& detail) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    fault = SoundFileFault::CannotOpen;
    detail = std::strerror(errno);
    return nullptr;
  }
  SF_INFO info{};
  SNDFILE* sound = sf_open_fd(descriptor, SFM_READ, &info, SF_FALSE);
  if (sound == nullptr) {
    fault = FaultOf(sf_error(nullptr));
    detail = sf_strerror(nullptr);
    close(descriptor);
    return nullptr;
  }
  if (info.channels <= 0 || info.samplerate <= 0 ||
      info.channels > std::numeric_limits<uint16_t>::max()) {
    fault = SoundFileFault::Unsupported;
    detail = info.channels <= 0     ? "no channels"
             : info.samplerate <= 0 ? "a sample rate of 0"
                                    : "too many channels";
    sf_close(sound);
    close(descriptor);
    return nullptr;
  }
  fault = SoundFileFault::None;
  detail.clear();
  return std::make_unique<SndFile>(descriptor, sound, info);
}
