// The sound input over alsa-lib: mono capture at the rate asked, converted
// by ALSA's plug layer where the device has another. The stream is opened
// non-blocking, so reading and the state queries return by themselves and
// the wait is a poll with the caller's timeout. The calls that can wait on
// a sound server (opening, starting, preparing, dropping, closing) return
// when the server answers, and never when it has stopped answering: the
// capture makes them on a thread of its own (platform/calls_within.h), and
// once one has not returned in time nothing more is asked of the library.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "input/sound_input.h"
#include "platform/calls_within.h"

namespace {

// ALSA's own depth: room for the program to be late by far more than a
// period before the input overruns. A recording waits for nothing, so the
// periods are long: each wakes the program and the sound server's client
// threads, which cost more than reading the tape (a quarter of a second
// halved a recording's CPU from 1.4 % of a core).
constexpr unsigned int BufferMicroseconds = 2000000;
constexpr unsigned int PeriodMicroseconds = 250000;
// Opening and setting up a stream takes a server a few milliseconds; a
// server that does not answer in this is one that cannot be opened.
constexpr unsigned int OpenLimitMs = 1500;
// Starting and preparing again: one round trip.
constexpr unsigned int CallLimitMs = 1000;
// Dropping and closing come at the end: short, so that a run whose server
// has stopped still ends soon.
constexpr unsigned int CloseLimitMs = 250;
constexpr float Int16Scale = 32768.0f;

// The caller reports a refused open in its own words with ALSA's text.
void IgnoreAlsaDiagnostic(const char*, int, const char*, int, const char*, ...) {}

struct OpenedStream {
  int Error = -ETIMEDOUT;
  snd_pcm_t* Pcm = nullptr;
  bool Float = false;  // float samples, else 16-bit
};

int Configure(snd_pcm_t* pcm, unsigned int rate, bool& isFloat) {
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  unsigned int bufferTime = BufferMicroseconds;
  unsigned int periodTime = PeriodMicroseconds;
  int err = 0;
  if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
      (err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
    return err;
  isFloat = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_FLOAT) == 0;
  if ((!isFloat && (err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16)) < 0) ||
      (err = snd_pcm_hw_params_set_channels(pcm, hw, 1)) < 0 ||
      (err = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1)) < 0 ||
      (err = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0)) < 0 ||
      (err = snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferTime, nullptr)) < 0 ||
      (err = snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodTime, nullptr)) < 0 ||
      (err = snd_pcm_hw_params(pcm, hw)) < 0)
    return err;
  return 0;
}

OpenedStream OpenStream(const std::string& device, unsigned int rate) {
  OpenedStream opened;
  const char* name = device.empty() ? "default" : device.c_str();
  opened.Error = snd_pcm_open(&opened.Pcm, name, SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
  if (opened.Error < 0) return opened;
  opened.Error = Configure(opened.Pcm, rate, opened.Float);
  if (opened.Error == 0) opened.Error = snd_pcm_start(opened.Pcm);
  if (opened.Error < 0) snd_pcm_close(opened.Pcm);
  return opened;
}

class AlsaInput : public SoundInput {
 public:
  explicit AlsaInput(std::string device) : device_(std::move(device)) {}
  ~AlsaInput() override { Close(); }

  bool Open(uint32_t rate, std::string& error) override;
  InputRead Read(float* samples, size_t count, uint32_t timeoutMs) override;
  uint32_t Rate() const override { return rate_; }

 private:
  InputRead Fail(int alsaError);
  bool Restart(int alsaError);
  snd_pcm_sframes_t Take(float* samples, size_t count);
  void Close();

  std::string device_;
  CallsWithin calls_;
  snd_pcm_t* pcm_ = nullptr;
  uint32_t rate_ = 0;
  bool float_ = false;
  std::vector<int16_t> wide_;  // 16-bit samples as read, before they become floats
  int failCode_ = 0;           // ALSA's error once the input has failed
};

bool AlsaInput::Open(uint32_t rate, std::string& error) {
  Close();
  failCode_ = 0;
  snd_lib_error_set_handler(IgnoreAlsaDiagnostic);
  OpenedStream opened;
  const std::string device = device_;
  if (!calls_.Call<OpenedStream>(
          OpenLimitMs, [device, rate] { return OpenStream(device, rate); }, opened) ||
      opened.Error < 0) {
    error = snd_strerror(opened.Error);
    return false;
  }
  pcm_ = opened.Pcm;
  float_ = opened.Float;
  rate_ = rate;
  return true;
}

// The first failure is the one that counts.
InputRead AlsaInput::Fail(int alsaError) {
  if (failCode_ == 0) failCode_ = alsaError;
  InputRead read;
  read.failed = true;
  read.error = snd_strerror(failCode_);
  return read;
}

// After an overrun or a suspend the stream is prepared and started again;
// what was recorded meanwhile is lost.
bool AlsaInput::Restart(int alsaError) {
  snd_pcm_t* const pcm = pcm_;
  int err = -ETIMEDOUT;
  if (!calls_.Call<int>(
          CallLimitMs,
          [pcm, alsaError] {
            const int recovered = snd_pcm_recover(pcm, alsaError, 1);
            return recovered < 0 ? recovered : snd_pcm_start(pcm);
          },
          err) ||
      err < 0) {
    Fail(err);
    return false;
  }
  return true;
}

// What ALSA holds, up to count samples, without waiting.
snd_pcm_sframes_t AlsaInput::Take(float* samples, size_t count) {
  if (float_) return snd_pcm_readi(pcm_, samples, count);
  wide_.resize(std::max(wide_.size(), count));
  const snd_pcm_sframes_t got = snd_pcm_readi(pcm_, wide_.data(), count);
  for (snd_pcm_sframes_t i = 0; i < got; ++i)
    samples[i] = static_cast<float>(wide_[i]) / Int16Scale;
  return got;
}

InputRead AlsaInput::Read(float* samples, size_t count, uint32_t timeoutMs) {
  if (failCode_ != 0) return Fail(failCode_);
  if (pcm_ == nullptr) return Fail(-EBADFD);
  InputRead read;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (count > 0) {
    const snd_pcm_sframes_t got = Take(samples, count);
    if (got > 0) {
      read.count = static_cast<size_t>(got);
      return read;
    }
    if (got == -EPIPE || got == -ESTRPIPE) {
      read.lost = true;
      if (!Restart(static_cast<int>(got))) return Fail(failCode_);
      continue;
    }
    if (got < 0 && got != -EAGAIN) return Fail(static_cast<int>(got));
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    const int waited = snd_pcm_wait(pcm_, static_cast<int>(left.count()));
    if (waited == 0) break;
    // The wait's own word of an overrun is mended at the next read.
    if (waited < 0 && waited != -EPIPE && waited != -ESTRPIPE && waited != -EINTR)
      return Fail(waited);
  }
  return read;
}

// A stream the library still holds a call on is left to it, unclosed.
void AlsaInput::Close() {
  if (pcm_ == nullptr) return;
  snd_pcm_t* const pcm = pcm_;
  calls_.Run(CloseLimitMs, [pcm] {
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
  });
  pcm_ = nullptr;
}

}  // namespace

std::unique_ptr<SoundInput> MakeSoundInput(const std::string& device) {
  return std::make_unique<AlsaInput>(device);
}
