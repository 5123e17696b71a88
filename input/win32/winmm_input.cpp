// The sound input over winmm's wave-in: 16-bit mono at the rate asked
// (converted by the wave mapper where the device has another), recorded
// into a ring of buffers that the device fills in turn and signals on an
// event; Read takes them in order and gives each back once it is empty.
// Every winmm call is made within a time limit (platform/winmm_within.h), on
// a thread of the input's own; once one has not returned in time, nothing
// more is asked of winmm, and what the call holds is left to it.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

#include "input/sound_input.h"
#include "platform/winmm_within.h"

namespace {

// A ring of buffers of ~50 ms each: 400 ms in all, time enough for a
// caller to be late before every buffer has come back full.
constexpr uint32_t BufferCount = 8;
constexpr uint32_t BufferMilliseconds = 50;
constexpr uint32_t MillisecondsPerSecond = 1000;
constexpr WORD MonoChannels = 1;
constexpr WORD BitsPerSample = 16;
constexpr WORD BytesPerSample = 2;
constexpr WORD NoExtraFormatBytes = 0;
constexpr float Int16Scale = 32768.0f;
// Opening takes a driver that reaches a sound server a few round trips; a
// server that does not answer in this is one that cannot be opened.
constexpr DWORD OpenLimitMs = 1500;
// Handing over a buffer, starting: one round trip at most.
constexpr DWORD CallLimitMs = 1000;
// Stopping and closing come at the end: short, so that a run whose server
// has stopped still ends soon.
constexpr DWORD CloseLimitMs = 250;
// A device that is recording gives a buffer back every 50 ms. One that has
// given none back for this long has stopped (wine's pulse driver, when its
// server has gone, just goes quiet): the input has failed.
constexpr DWORD QuietLimitMs = 2000;
// The event is reset by each wait that it ends.
constexpr BOOL AutoReset = FALSE;
constexpr BOOL NotSignalled = FALSE;

// The system's text for a result of winmm's wave-in, or for NoAnswer.
std::string ErrorText(MMRESULT result) {
  if (result == NoAnswer) return NoAnswerText();
  char text[MAXERRORLENGTH] = {};
  waveInGetErrorTextA(result, text, MAXERRORLENGTH);
  return text;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& start) {
  return text.size() >= start.size() &&
         std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) ==
                  std::tolower(static_cast<unsigned char>(b));
         });
}

// The device named as for the output: empty for the wave mapper, a number,
// or the start of a device's name.
bool ChosenDevice(const std::string& choice, UINT& id) {
  id = WAVE_MAPPER;
  if (choice.empty()) return true;
  const UINT count = waveInGetNumDevs();
  if (std::all_of(choice.begin(), choice.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
    if (choice.size() > std::to_string(count).size()) return false;
    id = static_cast<UINT>(std::stoul(choice));
    return id < count;
  }
  for (UINT device = 0; device < count; ++device) {
    WAVEINCAPSA caps{};
    if (waveInGetDevCapsA(device, &caps, sizeof(caps)) == MMSYSERR_NOERROR &&
        StartsWithIgnoringCase(caps.szPname, choice)) {
      id = device;
      return true;
    }
  }
  return false;
}

class WinmmInput : public SoundInput {
 public:
  explicit WinmmInput(std::string device) : device_(std::move(device)) {}
  ~WinmmInput() override { Close(); }

  bool Open(uint32_t rate, std::string& error) override;
  InputRead Read(float* samples, size_t count, uint32_t timeoutMs) override;
  uint32_t Rate() const override { return rate_; }

 private:
  InputRead Fail(MMRESULT result);
  bool Done(const WAVEHDR& header) const { return (header.dwFlags & WHDR_DONE) != 0; }
  bool GiveBack(WAVEHDR& header);
  void Close();

  // The buffers and their headers, which the driver writes into while it
  // records: left to it, never freed, once a call has not returned.
  struct Ring {
    std::vector<std::vector<int16_t>> Memory;
    std::vector<WAVEHDR> Headers;
  };

  std::string device_;
  CallsWithin calls_;
  HWAVEIN handle_ = nullptr;
  HANDLE event_ = nullptr;
  uint32_t rate_ = 0;
  std::unique_ptr<Ring> ring_;
  size_t next_ = 0;     // the buffer that comes back next
  size_t taken_ = 0;    // samples already taken from it
  DWORD lastBack_ = 0;  // when a buffer last came back full (or the start)
  MMRESULT failed_ = MMSYSERR_NOERROR;
};

bool WinmmInput::Open(uint32_t rate, std::string& error) {
  Close();
  UINT id = WAVE_MAPPER;
  if (!ChosenDevice(device_, id)) {
    error = ErrorText(MMSYSERR_BADDEVICEID);
    return false;
  }
  event_ = CreateEventA(nullptr, AutoReset, NotSignalled, nullptr);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = MonoChannels;
  format.nSamplesPerSec = rate;
  format.nAvgBytesPerSec = rate * BytesPerSample;
  format.nBlockAlign = BytesPerSample;
  format.wBitsPerSample = BitsPerSample;
  format.cbSize = NoExtraFormatBytes;
  auto opened = std::make_shared<HWAVEIN>(nullptr);
  const HANDLE event = event_;
  MMRESULT result = WinmmWithin(calls_, OpenLimitMs, [opened, id, format, event] {
    WAVEFORMATEX asked = format;
    return waveInOpen(opened.get(), id, &asked, reinterpret_cast<DWORD_PTR>(event), 0,
                      CALLBACK_EVENT);
  });
  if (result != MMSYSERR_NOERROR) {
    error = ErrorText(result);
    Close();
    return false;
  }
  handle_ = *opened;
  rate_ = rate;
  const size_t samples =
      std::max<size_t>(1, static_cast<size_t>(rate) * BufferMilliseconds / MillisecondsPerSecond);
  ring_ = std::make_unique<Ring>();
  ring_->Memory.assign(BufferCount, std::vector<int16_t>(samples));
  ring_->Headers.assign(BufferCount, WAVEHDR{});
  const HWAVEIN handle = handle_;
  for (uint32_t i = 0; i < BufferCount && result == MMSYSERR_NOERROR; ++i) {
    WAVEHDR* header = &ring_->Headers[i];
    header->lpData = reinterpret_cast<LPSTR>(ring_->Memory[i].data());
    header->dwBufferLength = static_cast<DWORD>(samples * BytesPerSample);
    result = WinmmWithin(calls_, CallLimitMs, [handle, header] {
      const MMRESULT prepared = waveInPrepareHeader(handle, header, sizeof(WAVEHDR));
      return prepared != MMSYSERR_NOERROR ? prepared
                                          : waveInAddBuffer(handle, header, sizeof(WAVEHDR));
    });
  }
  if (result == MMSYSERR_NOERROR)
    result = WinmmWithin(calls_, CallLimitMs, [handle] { return waveInStart(handle); });
  if (result != MMSYSERR_NOERROR) {
    error = ErrorText(result);
    Close();
    return false;
  }
  next_ = 0;
  taken_ = 0;
  lastBack_ = GetTickCount();
  failed_ = MMSYSERR_NOERROR;
  return true;
}

InputRead WinmmInput::Fail(MMRESULT result) {
  if (failed_ == MMSYSERR_NOERROR) failed_ = result;
  InputRead read;
  read.failed = true;
  read.error = ErrorText(failed_);
  return read;
}

// An emptied buffer goes back to the device, to be filled after the others.
bool WinmmInput::GiveBack(WAVEHDR& header) {
  header.dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
  header.dwBytesRecorded = 0;
  const HWAVEIN handle = handle_;
  WAVEHDR* const given = &header;
  const MMRESULT result = WinmmWithin(calls_, CallLimitMs, [handle, given] {
    return waveInAddBuffer(handle, given, sizeof(WAVEHDR));
  });
  if (result != MMSYSERR_NOERROR) Fail(result);
  return result == MMSYSERR_NOERROR;
}

InputRead WinmmInput::Read(float* samples, size_t count, uint32_t timeoutMs) {
  if (failed_ != MMSYSERR_NOERROR) return Fail(failed_);
  if (handle_ == nullptr || ring_ == nullptr) return Fail(MMSYSERR_INVALHANDLE);
  std::vector<WAVEHDR>& headers = ring_->Headers;
  InputRead read;
  // Every buffer back full, and none begun: the device had none to record
  // into meanwhile (said once: the next read finds the first begun).
  read.lost = taken_ == 0 && std::all_of(headers.begin(), headers.end(),
                                         [this](const WAVEHDR& h) { return Done(h); });
  const DWORD start = GetTickCount();
  while (read.count < count) {
    WAVEHDR& header = headers[next_];
    if (!Done(header)) {
      if (read.count > 0) break;
      if (GetTickCount() - lastBack_ > QuietLimitMs) return Fail(NoAnswer);
      const DWORD waited = GetTickCount() - start;
      if (waited >= timeoutMs) break;
      const DWORD result = WaitForSingleObject(event_, timeoutMs - waited);
      if (result == WAIT_FAILED) return Fail(MMSYSERR_ERROR);
      continue;
    }
    lastBack_ = GetTickCount();
    const size_t recorded = header.dwBytesRecorded / BytesPerSample;
    const size_t take = std::min(count - read.count, recorded - std::min(taken_, recorded));
    const int16_t* from = ring_->Memory[next_].data() + taken_;
    for (size_t i = 0; i < take; ++i)
      samples[read.count + i] = static_cast<float>(from[i]) / Int16Scale;
    read.count += take;
    taken_ += take;
    if (taken_ >= recorded) {
      if (!GiveBack(header)) return Fail(failed_);
      next_ = (next_ + 1) % headers.size();
      taken_ = 0;
    }
  }
  return read;
}

// The reset returns every buffer, done, before they are let go. A call
// that did not return leaves the device, its buffers and the event to
// winmm.
void WinmmInput::Close() {
  if (handle_ != nullptr) {
    const HWAVEIN handle = handle_;
    Ring* const ring = ring_.get();
    WinmmWithin(calls_, CloseLimitMs, [handle, ring] {
      waveInReset(handle);
      for (WAVEHDR& header : ring->Headers) waveInUnprepareHeader(handle, &header, sizeof(WAVEHDR));
      return waveInClose(handle);
    });
    handle_ = nullptr;
  }
  if (calls_.Held()) {
    static_cast<void>(ring_.release());
    event_ = nullptr;
  }
  ring_.reset();
  if (event_ != nullptr) CloseHandle(event_);
  event_ = nullptr;
}

}  // namespace

std::unique_ptr<SoundInput> MakeSoundInput(const std::string& device) {
  return std::make_unique<WinmmInput>(device);
}
