// The wave-out device and its event over alsa-lib, on the program's single
// thread. ALSA calls nobody back, so the layer moves the samples itself: every
// wait and sleep, the restart and the position query "pump" the queued
// buffers into ALSA's own buffer without blocking. A buffer whose samples are
// all in ALSA's buffer is done. That buffer (about 200 ms) is deeper than the
// ring of 32 units in front of it (only ~37 ms at 9600 baud), so the sound
// does not run dry while the program keeps calling in, as it does whenever it
// waits for a buffer or sleeps.
//
// A unit is a few hundred samples, and every write into ALSA costs a call
// into the library and, behind it, a system call or a wake-up of the sound
// server's thread. So the pump gathers the queued buffers and writes them in
// one go, and only once ALSA has room for a whole period.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "output/device_choice.h"
#include "output/wave_port.h"

namespace {

// ALSA's own depth: several times what the ring holds at the fastest baud.
constexpr unsigned int BufferMicroseconds = 200000;
// ALSA asks for more about four times per buffer: each refill wakes the
// program and a sound server's thread, so fewer and larger refills cost
// less, and 150 ms of sound are still ahead when one is due.
constexpr unsigned int PeriodMicroseconds = 50000;
// The longest a wait sits on ALSA's poll. Room for a refill ends it at once,
// so this only bounds how long a server that has gone goes unnoticed; a
// shorter slice would wake the program for nothing between refills.
constexpr DWORD WaitSliceMs = 100;
constexpr long MillisecondsPerSecond = 1000;
constexpr long NanosecondsPerMillisecond = 1000000;
// Set on a buffer from its write until it is done, as Windows does with the
// same bit: it answers "still queued?" without a search of the queue.
constexpr DWORD InQueueFlag = 0x10;

struct WaveEvent {
  bool Signalled;
  bool ManualReset;
};

}  // namespace

struct WaveOutDevice {
  snd_pcm_t* Pcm;
  WaveEvent* DoneSignal;
  std::deque<WAVEHDR*> Pending;  // queued, oldest first
  DWORD FrontWritten;            // bytes of the oldest already in ALSA's buffer
  uint64_t FramesWritten;        // into ALSA since the open or the last reset
  uint64_t FramesPlayed;         // the last position reported; never goes back
  bool Paused;
  bool Primed;        // ALSA's buffer has got samples since it was prepared
  MMRESULT FailCode;  // nonzero once the device has failed: it plays no more
  snd_pcm_uframes_t WakeRoom;      // the least room a running stream is fed at once
  std::vector<char> Gathered;      // one write's samples; as large as ALSA's buffer
};

namespace {

// The device that waits and sleeps keep fed; one at a time is all a run needs.
WaveOutDevice* OpenOutput = nullptr;

// Every event made: the port has no call to close one, so each lives as long
// as the process. A deque never moves what it holds.
std::deque<WaveEvent> Events;

// Our codes are ALSA's negative error numbers made positive, so that
// snd_strerror can give their text back.
MMRESULT CodeOf(int alsaError) { return static_cast<MMRESULT>(-alsaError); }

// The caller reports a refused open in its own words with ALSA's text; the
// library's own lines on standard error would only repeat it.
void IgnoreAlsaDiagnostic(const char*, int, const char*, int, const char*, ...) {}

void Fail(WaveOutDevice* device, int alsaError) { device->FailCode = CodeOf(alsaError); }

// Done first, signal after: a waiter that wakes always finds the flag set.
void MarkDone(WaveOutDevice* device, WAVEHDR* header) {
  header->dwFlags = (header->dwFlags & ~InQueueFlag) | WHDR_DONE;
  if (device->DoneSignal != nullptr) device->DoneSignal->Signalled = true;
}

void GiveBackPending(WaveOutDevice* device) {
  for (WAVEHDR* header : device->Pending) MarkDone(device, header);
  device->Pending.clear();
  device->FrontWritten = 0;
}

// The PCM never starts by itself (see the start threshold), so that a pause
// before the first buffer holds; it starts once it has samples and no pause.
void StartIfDue(WaveOutDevice* device) {
  if (device->Paused || !device->Primed) return;
  if (snd_pcm_state(device->Pcm) != SND_PCM_STATE_PREPARED) return;
  int err = snd_pcm_start(device->Pcm);
  if (err < 0) Fail(device, err);
}

// An underrun or a suspend costs a gap, not the run: prepare again and go
// on, the next write starts it again. Anything else ends the device.
bool Recover(WaveOutDevice* device, int alsaError) {
  if (alsaError == -EPIPE || alsaError == -ESTRPIPE) {
    alsaError = snd_pcm_recover(device->Pcm, alsaError, 1);
    device->Primed = false;
    if (alsaError == 0) return true;
  }
  Fail(device, alsaError);
  return false;
}

// Finishes the buffers at the head of the queue whose samples are all in
// ALSA's buffer, empty ones included, in queue order.
void FinishWritten(WaveOutDevice* device) {
  while (!device->Pending.empty()) {
    WAVEHDR* header = device->Pending.front();
    if (device->FrontWritten < header->dwBufferLength) return;
    device->Pending.pop_front();
    device->FrontWritten = 0;
    MarkDone(device, header);
  }
}

// Copies queued samples not yet in ALSA, up to room of them, into one run;
// returns how many.
snd_pcm_uframes_t Gather(WaveOutDevice* device, snd_pcm_uframes_t room) {
  snd_pcm_uframes_t count = 0;
  DWORD offset = device->FrontWritten;
  for (const WAVEHDR* header : device->Pending) {
    if (count == room) break;
    snd_pcm_uframes_t take = header->dwBufferLength - offset;
    if (take > room - count) take = room - count;
    std::memcpy(device->Gathered.data() + count, header->lpData + offset, take);
    count += take;
    offset = 0;
  }
  return count;
}

// Moves the queue on by the samples ALSA has taken.
void Advance(WaveOutDevice* device, snd_pcm_uframes_t frames) {
  while (frames > 0) {
    const WAVEHDR* header = device->Pending.front();
    snd_pcm_uframes_t take = header->dwBufferLength - device->FrontWritten;
    if (take > frames) take = frames;
    device->FrontWritten += static_cast<DWORD>(take);
    frames -= take;
    FinishWritten(device);
  }
}

// Copies queued samples into ALSA as far as it takes them now. A running
// stream is fed once it has room for a period; one that waits to start takes
// whatever fits.
void Pump(WaveOutDevice* device) {
  if (device->FailCode != 0) return;
  if (!device->Pending.empty() && snd_pcm_state(device->Pcm) == SND_PCM_STATE_SETUP) {
    // Drained at the end of a position wait, and now given more.
    int err = snd_pcm_prepare(device->Pcm);
    device->Primed = false;
    if (err < 0) return Fail(device, err);
  }
  FinishWritten(device);
  while (!device->Pending.empty()) {
    snd_pcm_sframes_t room = snd_pcm_avail_update(device->Pcm);
    if (room < 0) {
      if (!Recover(device, static_cast<int>(room))) return;
      continue;
    }
    snd_pcm_uframes_t least = 1;
    if (snd_pcm_state(device->Pcm) == SND_PCM_STATE_RUNNING) least = device->WakeRoom;
    if (static_cast<snd_pcm_uframes_t>(room) < least) return;
    snd_pcm_uframes_t count =
        Gather(device, std::min<snd_pcm_uframes_t>(static_cast<snd_pcm_uframes_t>(room),
                                                   device->Gathered.size()));
    snd_pcm_sframes_t written = snd_pcm_writei(device->Pcm, device->Gathered.data(), count);
    if (written == -EAGAIN || written == 0) return;  // ALSA's buffer is full
    if (written < 0) {
      if (!Recover(device, static_cast<int>(written))) return;
      continue;
    }
    Advance(device, static_cast<snd_pcm_uframes_t>(written));
    device->FramesWritten += static_cast<uint64_t>(written);
    device->Primed = true;
    StartIfDue(device);
    if (device->FailCode != 0) return;
  }
}

// ALSA's word that the samples still in its buffer have been played; for a
// sound server the drain returns once the server has played them. Asked only
// when the estimate already says so, so it returns at once or nearly.
void ConfirmPlayed(WaveOutDevice* device) {
  snd_pcm_nonblock(device->Pcm, 0);
  int err = snd_pcm_drain(device->Pcm);
  snd_pcm_nonblock(device->Pcm, 1);
  if (err < 0) Fail(device, err);
}

// Samples played: those written less those ALSA still holds. A stream that
// has run dry holds none.
void UpdatePlayed(WaveOutDevice* device) {
  snd_pcm_sframes_t delay = 0;
  int err = snd_pcm_delay(device->Pcm, &delay);
  snd_pcm_state_t state = snd_pcm_state(device->Pcm);
  bool ranDry = state == SND_PCM_STATE_XRUN || state == SND_PCM_STATE_SETUP ||
                state == SND_PCM_STATE_SUSPENDED || err == -EPIPE || err == -ESTRPIPE;
  if (ranDry) {
    delay = 0;
  } else if (err < 0) {
    return Fail(device, err);
  }
  if (delay < 0) delay = 0;  // a server's latency estimate may go below zero
  uint64_t held = static_cast<uint64_t>(delay);
  if (held > device->FramesWritten) held = device->FramesWritten;
  uint64_t played = device->FramesWritten - held;
  // The end is reported only once it is sure: a reset right after it
  // would drop whatever is still on its way to the speaker.
  if (played == device->FramesWritten && device->Pending.empty() &&
      state == SND_PCM_STATE_RUNNING) {
    ConfirmPlayed(device);
    if (device->FailCode != 0) return;
  }
  if (played > device->FramesPlayed) device->FramesPlayed = played;
}

// Sits out one slice: on ALSA's poll while it has room to fill, else asleep.
void Idle(DWORD milliseconds) {
  WaveOutDevice* device = OpenOutput;
  if (device != nullptr && device->FailCode == 0 && !device->Pending.empty() &&
      snd_pcm_state(device->Pcm) == SND_PCM_STATE_RUNNING) {
    int err = snd_pcm_wait(device->Pcm, static_cast<int>(milliseconds));
    if (err == 0) {
      // No room came: a sound server that has gone away looks just like
      // this, and only the delay query reports it.
      snd_pcm_sframes_t delay = 0;
      err = snd_pcm_delay(device->Pcm, &delay);
    }
    // A run dry or a suspend is for the next pump to mend.
    if (err >= 0 || err == -EPIPE || err == -ESTRPIPE || err == -EINTR) return;
    Fail(device, err);
  }
  timespec pause{static_cast<time_t>(milliseconds / MillisecondsPerSecond),
                 static_cast<long>(milliseconds % MillisecondsPerSecond) * NanosecondsPerMillisecond};
  nanosleep(&pause, nullptr);
}

// Keeps the device fed until the event is signalled (and takes the signal
// unless it is manual-reset) or the time is up. Without an event it waits
// the whole time.
bool AwaitSignal(WaveEvent* event, DWORD milliseconds) {
  DWORD start = GetTickCount();
  for (;;) {
    if (OpenOutput != nullptr) Pump(OpenOutput);
    if (event != nullptr && event->Signalled) {
      if (!event->ManualReset) event->Signalled = false;
      return true;
    }
    DWORD elapsed = GetTickCount() - start;
    if (milliseconds != INFINITE && elapsed >= milliseconds) return false;
    DWORD slice = WaitSliceMs;
    if (milliseconds != INFINITE && milliseconds - elapsed < slice) slice = milliseconds - elapsed;
    Idle(slice);
  }
}

// Format, channels, rate exactly as asked (no resampling of ours or ALSA's),
// then the buffer depth; and a start threshold ALSA never reaches. Gives
// back the buffer's size and the room that ends a wait on ALSA's poll (a
// period), which is also the least a running stream is fed with: a smaller
// threshold than the poll's would spin.
int Configure(snd_pcm_t* pcm, unsigned int rate, snd_pcm_uframes_t& bufferFrames,
              snd_pcm_uframes_t& wakeRoom) {
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  unsigned int bufferTime = BufferMicroseconds;
  unsigned int periodTime = PeriodMicroseconds;
  int err = 0;
  if ((err = snd_pcm_hw_params_any(pcm, hw)) < 0 ||
      (err = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0 ||
      (err = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_U8)) < 0 ||
      (err = snd_pcm_hw_params_set_channels(pcm, hw, 1)) < 0 ||
      (err = snd_pcm_hw_params_set_rate_resample(pcm, hw, 0)) < 0 ||
      (err = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0)) < 0 ||
      (err = snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &bufferTime, nullptr)) < 0 ||
      (err = snd_pcm_hw_params_set_period_time_near(pcm, hw, &periodTime, nullptr)) < 0 ||
      (err = snd_pcm_hw_params(pcm, hw)) < 0 ||
      (err = snd_pcm_hw_params_get_buffer_size(hw, &bufferFrames)) < 0)
    return err;
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  snd_pcm_uframes_t boundary = 0;
  if ((err = snd_pcm_sw_params_current(pcm, sw)) < 0 ||
      (err = snd_pcm_sw_params_get_boundary(sw, &boundary)) < 0 ||
      (err = snd_pcm_sw_params_set_start_threshold(pcm, sw, boundary)) < 0 ||
      (err = snd_pcm_sw_params(pcm, sw)) < 0 ||
      (err = snd_pcm_sw_params_get_avail_min(sw, &wakeRoom)) < 0)
    return err;
  return 0;
}

}  // namespace

// Only the default output, 8-bit mono PCM, reporting through an event.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR, DWORD flags) {
  if (device == nullptr || format == nullptr || deviceId != WAVE_MAPPER ||
      flags != CALLBACK_EVENT || format->wFormatTag != WAVE_FORMAT_PCM ||
      format->nChannels != 1 || format->wBitsPerSample != 8)
    return CodeOf(-EINVAL);
  if (OpenOutput != nullptr) return CodeOf(-EBUSY);
  snd_lib_error_set_handler(IgnoreAlsaDiagnostic);
  snd_pcm_t* pcm = nullptr;
  const char* name = DeviceChoice.empty() ? "default" : DeviceChoice.c_str();
  int err = snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (err < 0) return CodeOf(err);
  snd_pcm_uframes_t bufferFrames = 0;
  snd_pcm_uframes_t wakeRoom = 0;
  err = Configure(pcm, format->nSamplesPerSec, bufferFrames, wakeRoom);
  if (err < 0) {
    snd_pcm_close(pcm);
    return CodeOf(err);
  }
  OpenOutput = new WaveOutDevice{pcm, reinterpret_cast<WaveEvent*>(callback), {}, 0, 0, 0,
                                 false, false, 0, wakeRoom, std::vector<char>(bufferFrames)};
  *device = OpenOutput;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetErrorTextA(MMRESULT result, char* text, UINT textLength) {
  if (text == nullptr || textLength == 0) return CodeOf(-EINVAL);
  std::snprintf(text, textLength, "%s", snd_strerror(-static_cast<int>(result)));
  return MMSYSERR_NOERROR;
}

// Preparing keeps WHDR_DONE as it is: only the write clears it.
MMRESULT waveOutPrepareHeader(HWAVEOUT, WAVEHDR* header, UINT) {
  if (header == nullptr) return CodeOf(-EINVAL);
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT) {
  if (device == nullptr || header == nullptr) return CodeOf(-EINVAL);
  if ((header->dwFlags & InQueueFlag) != 0) return CodeOf(-EBUSY);  // still playing
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// A failed device takes no more buffers. The buffer only joins the queue:
// the buffers queued one after another between two waits then reach ALSA
// together, at the next wait.
MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT) {
  if (device == nullptr || header == nullptr || (header->dwFlags & WHDR_PREPARED) == 0)
    return CodeOf(-EINVAL);
  if (device->FailCode != 0) return device->FailCode;
  header->dwFlags = (header->dwFlags & ~WHDR_DONE) | InQueueFlag;
  device->Pending.push_back(header);
  return MMSYSERR_NOERROR;
}

MMRESULT waveOutPause(HWAVEOUT device) {
  if (device == nullptr) return CodeOf(-EINVAL);
  device->Paused = true;
  if (device->FailCode == 0 && snd_pcm_state(device->Pcm) == SND_PCM_STATE_RUNNING) {
    int err = snd_pcm_pause(device->Pcm, 1);
    if (err < 0) return CodeOf(err);
  }
  return device->FailCode;
}

MMRESULT waveOutRestart(HWAVEOUT device) {
  if (device == nullptr) return CodeOf(-EINVAL);
  device->Paused = false;
  if (device->FailCode != 0) return device->FailCode;
  if (snd_pcm_state(device->Pcm) == SND_PCM_STATE_PAUSED) {
    int err = snd_pcm_pause(device->Pcm, 0);
    if (err < 0) return CodeOf(err);
  }
  StartIfDue(device);
  Pump(device);
  return device->FailCode;
}

// Always in bytes, whatever type was asked for, as the type field then says.
MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* position, UINT) {
  if (device == nullptr || position == nullptr) return CodeOf(-EINVAL);
  Pump(device);
  if (device->FailCode == 0) UpdatePlayed(device);
  position->wType = TIME_BYTES;
  position->u.cb = static_cast<DWORD>(device->FramesPlayed);
  return device->FailCode;
}

// Drops what ALSA holds and gives every queued buffer back as done.
MMRESULT waveOutReset(HWAVEOUT device) {
  if (device == nullptr) return CodeOf(-EINVAL);
  int err = snd_pcm_drop(device->Pcm);
  GiveBackPending(device);
  device->FramesWritten = 0;
  device->FramesPlayed = 0;
  if (err >= 0) err = snd_pcm_prepare(device->Pcm);
  device->Primed = false;
  return err < 0 ? CodeOf(err) : MMSYSERR_NOERROR;
}

// Buffers still queued are given back first: nothing can finish them later.
MMRESULT waveOutClose(HWAVEOUT device) {
  if (device == nullptr) return CodeOf(-EINVAL);
  GiveBackPending(device);
  int err = snd_pcm_close(device->Pcm);
  if (OpenOutput == device) OpenOutput = nullptr;
  delete device;
  return err < 0 ? CodeOf(err) : MMSYSERR_NOERROR;
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char*) {
  return &Events.emplace_back(WaveEvent{initialState != 0, manualReset != 0});
}

DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds) {
  return AwaitSignal(static_cast<WaveEvent*>(event), milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// The thread pauses, but the device is kept fed meanwhile.
void Sleep(DWORD milliseconds) { AwaitSignal(nullptr, milliseconds); }
