#pragma once
// The sound input as a recording sees it: mono float samples from -1 to 1,
// from one capture device, opened at one rate. One implementation per
// platform (input/alsa/, input/win32/), chosen when the program is built.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct InputRead {
  size_t count = 0;     // samples taken
  bool lost = false;    // the input fell behind: samples before these are missing
  bool failed = false;  // the input failed; it gives no more
  std::string error;    // then: the system's text for it
};

class SoundInput {
 public:
  virtual ~SoundInput() = default;
  // Opens and starts the input at rate (converted by the system where the
  // device has another). False, with the system's text, when it refuses.
  virtual bool Open(uint32_t rate, std::string& error) = 0;
  // Takes up to count recorded samples, waiting at most timeoutMs for the
  // first of them.
  virtual InputRead Read(float* samples, size_t count, uint32_t timeoutMs) = 0;
  virtual uint32_t Rate() const = 0;
};

// The platform's input of that name (empty: the system's default capture
// device; names as for the output's --device).
std::unique_ptr<SoundInput> MakeSoundInput(const std::string& device);
