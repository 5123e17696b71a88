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
//
// The stream is opened non-blocking, so writing, the room and state queries
// and the wait (a poll with a timeout) return by themselves. Every other call
// can wait on a sound server, and one that has stopped answering would hold
// it for ever: those go through CallWithin (output/alsa/call_within.h) and
// fail the device when they do not return in time.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <functional>
#include <vector>

#include "output/alsa/call_within.h"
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
// How long the calls that can wait on a sound server may take. Opening and
// setting up a stream takes a server a few milliseconds, and loaded far less
// than this; a server that does not answer in it reports as one that cannot
// be opened, within the 2 s in which a run ends after the sound has gone.
constexpr unsigned int OpenLimitMs = 1500;
// Starting, pausing, preparing again and the delay query: one round trip.
constexpr unsigned int CallLimitMs = 1000;
// How much later than its own play time a buffer may come back while the
// device still plays. A PulseAudio sink scheduled by timer (a null sink with
// its defaults, and sinks on real hardware) renders up to its latency, 2 s,
// ahead when a stream joins it, and asks for nothing more until that has
// played: measured, 1.1 to 1.98 s without room, with every sample played in
// order. This is that and room for scheduling; a server that has stopped
// still ends the run within about three seconds.
constexpr DWORD GraceMs = 2500;
// The drain waits for what is held to be played: it may take the play time
// of that and a server's latency beyond it (as GraceMs), or, from a device that has
// played nothing yet, the seconds that some outputs take to begin (as the
// ring allows them).
constexpr unsigned int DrainGraceMs = GraceMs;
constexpr unsigned int DrainStartGraceMs = 5000;
// Dropping and closing come once the play is over or has failed: short, so
// that a run whose server has stopped still ends soon after its message.
constexpr unsigned int CloseLimitMs = 250;
// 8-bit samples are unsigned: this is the centre line, silence.
constexpr char CentreLevel = static_cast<char>(0x80);
// When the clock finds a running stream holding nothing, ALSA may not yet
// have passed on the underrun that the server has sent: the pulse plugin's
// thread takes it from the socket while the program asks (a loaded machine
// took more than 20 ms). ALSA's own word is asked for again and again for
// this long, so that an underrun it knows of is reported as one; a server
// that reports none (PipeWire's) only makes the gap's message that late.
constexpr DWORD UnderrunReportWaitMs = 100;
constexpr long UnderrunReportPollNs = 2 * NanosecondsPerMillisecond;
// Set on a buffer from its write until it is done, as Windows does with the
// same bit: it answers "still queued?" without a search of the queue.
constexpr DWORD InQueueFlag = 0x10;

struct WaveEvent {
  bool Signalled;
  bool ManualReset;
};

}  // namespace

struct WaveOutDevice {
  snd_pcm_t* Pcm = nullptr;
  WaveEvent* DoneSignal = nullptr;
  unsigned int Rate = 0;              // samples per second
  snd_pcm_uframes_t WakeRoom = 0;     // the least room a running stream is fed at once
  std::vector<char> Gathered;         // one write's samples; as large as ALSA's buffer
  std::deque<WAVEHDR*> Pending;       // queued, oldest first
  DWORD FrontWritten = 0;             // bytes of the oldest already in ALSA's buffer
  uint64_t FramesWritten = 0;         // into ALSA since the open or the last reset
  uint64_t FramesPlayed = 0;          // the last position reported; never goes back
  bool Paused = false;
  bool Primed = false;                // ALSA's buffer has got samples since it was prepared
  MMRESULT FailCode = 0;              // nonzero once the device has failed: it plays no more
  bool SoundBegun = false;            // a sample off the centre line has gone into ALSA
  bool DelaySeen = false;             // the running stream reported sound ahead of the speaker
  DWORD LastLook = GetTickCount();    // when the pump last asked ALSA for room
  uint64_t AheadAtLook = 0;           // what ALSA held then, and all written since
  bool Finished = false;              // the ring has queued all; the stream may be drained
  bool RanDry = false;                // failed because the sound ran out in the middle
  uint64_t GapFrames = 0;             // then: the samples written (so played) before the gap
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

// The first failure is the one that counts.
void Fail(WaveOutDevice* device, int alsaError) {
  if (device->FailCode == 0) device->FailCode = CodeOf(alsaError);
}

// A call that can wait on the server (see call_within.h); one that does not
// return in time fails the device with ETIMEDOUT.
int Bounded(WaveOutDevice* device, unsigned int limitMs, std::function<int()> call) {
  int result = 0;
  if (CallWithin<int>(limitMs, std::move(call), result)) return result;
  Fail(device, -ETIMEDOUT);
  return -ETIMEDOUT;
}

struct DelayAnswer {
  int Error;
  snd_pcm_sframes_t Frames;
};

// The pulse plugin's delay waits for the server's timing reply when it has
// none yet.
DelayAnswer AskDelay(WaveOutDevice* device) {
  snd_pcm_t* const pcm = device->Pcm;
  DelayAnswer answer{-ETIMEDOUT, 0};
  if (!CallWithin<DelayAnswer>(CallLimitMs, [pcm] {
        DelayAnswer got{0, 0};
        got.Error = snd_pcm_delay(pcm, &got.Frames);
        return got;
      }, answer)) {
    Fail(device, -ETIMEDOUT);
  }
  return answer;
}

bool IsRunDry(int alsaError) { return alsaError == -EPIPE || alsaError == -ESTRPIPE; }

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
  snd_pcm_t* const pcm = device->Pcm;
  int err = Bounded(device, CallLimitMs, [pcm] { return snd_pcm_start(pcm); });
  if (err < 0) Fail(device, err);
}

// All that was written has been played and more is to come: the sound the
// device plays now has a gap of silence from here on, which no MSX reads
// through. The device plays no more, and the ring reports it.
void MarkGap(WaveOutDevice* device, int alsaError) {
  device->RanDry = true;
  device->GapFrames = device->FramesWritten;
  Fail(device, alsaError);
}

// ALSA's word that the sound ran out (an underrun) or that the device was
// suspended, while there is more to write. A stream whose server has gone
// says the same, and only the delay query then fails: that device is lost.
// Otherwise, once the recording's first sound has gone out, the sound the
// device plays now has a gap of silence, which no MSX reads through: the
// device plays no more, and the ring reports it. Before that only silence
// was lost: prepare again and go on, the next write starts it again.
bool Recover(WaveOutDevice* device, int alsaError) {
  if (!IsRunDry(alsaError)) {
    Fail(device, alsaError);
    return false;
  }
  const DelayAnswer answer = AskDelay(device);
  if (device->FailCode != 0) return false;
  if (answer.Error < 0 && !IsRunDry(answer.Error)) {
    Fail(device, answer.Error);
    return false;
  }
  if (device->SoundBegun) {
    MarkGap(device, alsaError);
    return false;
  }
  snd_pcm_t* const pcm = device->Pcm;
  const int err = Bounded(device, CallLimitMs,
                          [pcm, alsaError] { return snd_pcm_recover(pcm, alsaError, 1); });
  device->Primed = false;
  if (err == 0) return true;
  Fail(device, err);
  return false;
}

// A stream fed on time has played less than half of what it held at the
// last look by the next one. One fed later than that may have run out of
// sound meanwhile with no underrun reported (PipeWire's PulseAudio server
// only reports a delay of nothing then). So the delay is asked for then,
// and until the running stream has once reported sound ahead: a stream that
// did and now holds none has run dry, if there was time to play all it
// held. A device that plays faster than that (ALSA's null device behind a
// rate converter) is not playing in real time and cannot run dry. sinceMs:
// since the last look; aheadMs: the play time of what was held then. True
// when the device can play no more.
bool RanDryUnreported(WaveOutDevice* device, uint64_t sinceMs, uint64_t aheadMs) {
  const bool late = 2 * sinceMs > aheadMs;
  if (device->DelaySeen && !late) return false;
  const DelayAnswer answer = AskDelay(device);
  if (device->FailCode != 0) return true;
  if (answer.Error < 0) return !Recover(device, answer.Error);
  if (answer.Frames > 0) {
    device->DelaySeen = true;
    return false;
  }
  if (!device->DelaySeen || !device->SoundBegun || sinceMs < aheadMs) return false;
  const DWORD asked = GetTickCount();
  for (;;) {
    const auto reported = static_cast<int>(snd_pcm_avail_update(device->Pcm));
    if (IsRunDry(reported)) return !Recover(device, reported);
    if (GetTickCount() - asked >= UnderrunReportWaitMs) break;
    const timespec poll{0, UnderrunReportPollNs};
    nanosleep(&poll, nullptr);
  }
  MarkGap(device, -EPIPE);
  return true;
}

// Whether the first count samples gathered hold the recording's first sound.
bool HoldsSound(const WaveOutDevice* device, snd_pcm_uframes_t count) {
  const auto begin = device->Gathered.begin();
  return std::any_of(begin, begin + static_cast<long>(count),
                     [](char sample) { return sample != CentreLevel; });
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
  FinishWritten(device);
  while (!device->Pending.empty()) {
    snd_pcm_sframes_t room = snd_pcm_avail_update(device->Pcm);
    if (room < 0) {
      if (!Recover(device, static_cast<int>(room))) return;
      continue;
    }
    const DWORD now = GetTickCount();
    const uint64_t sinceMs = now - device->LastLook;
    const uint64_t aheadMs = device->AheadAtLook * MillisecondsPerSecond / device->Rate;
    device->LastLook = now;
    device->AheadAtLook = device->Gathered.size() - std::min<snd_pcm_uframes_t>(
                                                       static_cast<snd_pcm_uframes_t>(room),
                                                       device->Gathered.size());
    snd_pcm_uframes_t least = 1;
    if (snd_pcm_state(device->Pcm) == SND_PCM_STATE_RUNNING) {
      if (RanDryUnreported(device, sinceMs, aheadMs)) return;
      least = device->WakeRoom;
    }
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
    if (!device->SoundBegun) device->SoundBegun = HoldsSound(device, static_cast<snd_pcm_uframes_t>(written));
    Advance(device, static_cast<snd_pcm_uframes_t>(written));
    device->FramesWritten += static_cast<uint64_t>(written);
    device->AheadAtLook += static_cast<uint64_t>(written);
    device->Primed = true;
    StartIfDue(device);
    if (device->FailCode != 0) return;
  }
}

// ALSA's word that the samples still in its buffer, held of them by the
// delay, have been played; for a sound server the drain returns once the
// server has played them. A stream that ran dry has played them too.
void ConfirmPlayed(WaveOutDevice* device, uint64_t held) {
  snd_pcm_t* const pcm = device->Pcm;
  const bool begun = held < device->FramesWritten;
  const unsigned int limitMs =
      static_cast<unsigned int>(held * MillisecondsPerSecond / device->Rate) +
      (begun ? DrainGraceMs : DrainStartGraceMs);
  int err = Bounded(device, limitMs, [pcm] {
    snd_pcm_nonblock(pcm, 0);
    const int drained = snd_pcm_drain(pcm);
    snd_pcm_nonblock(pcm, 1);
    return drained;
  });
  if (err < 0 && err != -EPIPE) Fail(device, err);
}

// Samples played: those written less those ALSA still holds. At the end the
// stream runs dry and holds none: an underrun that is no gap, since nothing
// more was to come. But the stream of a server that has gone reports an
// underrun too; its delay query fails, and so does the device. A suspended
// device has stopped short of the end.
void UpdatePlayed(WaveOutDevice* device) {
  const snd_pcm_state_t state = snd_pcm_state(device->Pcm);
  uint64_t held = 0;
  // Drained, by ConfirmPlayed: nothing is held.
  if (state != SND_PCM_STATE_SETUP) {
    const DelayAnswer answer = AskDelay(device);
    if (device->FailCode != 0) return;
    if (answer.Error < 0 && answer.Error != -EPIPE) return Fail(device, answer.Error);
    // A server's latency estimate may go below zero.
    if (answer.Error == 0 && state != SND_PCM_STATE_XRUN && answer.Frames > 0) {
      held = static_cast<uint64_t>(answer.Frames);
    }
  }
  if (held > device->FramesWritten) held = device->FramesWritten;
  // The end is reported only once it is sure: a reset right after it
  // would drop whatever is still on its way to the speaker. So once the ring
  // has said that all is queued, and all is written, the drain waits until
  // it has been played. It is asked for at once: PipeWire's PulseAudio
  // server plays a stream's last part, less than a quantum, only once the
  // stream is drained, and silence until then (zero bytes, full scale for
  // 8-bit samples), and its delay stays there. Before the ring's word an
  // empty queue is only a moment's: the stream plays on.
  if (device->Finished && device->Pending.empty() &&
      (state == SND_PCM_STATE_RUNNING || state == SND_PCM_STATE_XRUN)) {
    ConfirmPlayed(device, held);
    if (device->FailCode != 0) return;
    held = 0;
  }
  const uint64_t played = device->FramesWritten - held;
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
      err = AskDelay(device).Error;
      if (device->FailCode != 0) return;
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

// Format, channels, rate as asked (resampled by ALSA's plug only when
// resample is set), then the buffer depth; and a start threshold ALSA never
// reaches. Gives back the buffer's size and the room that ends a wait on
// ALSA's poll (a period), which is also the least a running stream is fed
// with: a smaller threshold than the poll's would spin.
int Configure(snd_pcm_t* pcm, unsigned int rate, bool resample, snd_pcm_uframes_t& bufferFrames,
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
      (err = snd_pcm_hw_params_set_rate_resample(pcm, hw, resample ? 1 : 0)) < 0 ||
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

// What the open gives back from the library's thread.
struct OpenedStream {
  int Error;
  snd_pcm_t* Pcm;
  snd_pcm_uframes_t BufferFrames;
  snd_pcm_uframes_t WakeRoom;
};

OpenedStream OpenStream(unsigned int rate, bool resample) {
  OpenedStream opened{0, nullptr, 0, 0};
  const char* name = DeviceChoice.empty() ? "default" : DeviceChoice.c_str();
  opened.Error = snd_pcm_open(&opened.Pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (opened.Error < 0) return opened;
  opened.Error = Configure(opened.Pcm, rate, resample, opened.BufferFrames, opened.WakeRoom);
  if (opened.Error < 0) snd_pcm_close(opened.Pcm);
  return opened;
}

}  // namespace

// Only the default output, 8-bit mono PCM, reporting through an event; with
// WAVE_FORMAT_DIRECT at the rate as it is, else resampled where need be.
MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                     DWORD_PTR callback, DWORD_PTR, DWORD flags) {
  if (device == nullptr || format == nullptr || deviceId != WAVE_MAPPER ||
      (flags & ~WAVE_FORMAT_DIRECT) != CALLBACK_EVENT || format->wFormatTag != WAVE_FORMAT_PCM ||
      format->nChannels != 1 || format->wBitsPerSample != 8)
    return CodeOf(-EINVAL);
  if (OpenOutput != nullptr) return CodeOf(-EBUSY);
  snd_lib_error_set_handler(IgnoreAlsaDiagnostic);
  const unsigned int rate = format->nSamplesPerSec;
  const bool resample = (flags & WAVE_FORMAT_DIRECT) == 0;
  OpenedStream opened{-ETIMEDOUT, nullptr, 0, 0};
  if (!CallWithin<OpenedStream>(OpenLimitMs, [rate, resample] { return OpenStream(rate, resample); },
                                opened) ||
      opened.Error < 0) {
    return CodeOf(opened.Error);
  }
  OpenOutput = new WaveOutDevice;
  OpenOutput->Pcm = opened.Pcm;
  OpenOutput->DoneSignal = reinterpret_cast<WaveEvent*>(callback);
  OpenOutput->Rate = rate;
  OpenOutput->WakeRoom = opened.WakeRoom;
  OpenOutput->Gathered.resize(opened.BufferFrames);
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
    snd_pcm_t* const pcm = device->Pcm;
    int err = Bounded(device, CallLimitMs, [pcm] { return snd_pcm_pause(pcm, 1); });
    if (err < 0) return CodeOf(err);
  }
  return device->FailCode;
}

MMRESULT waveOutRestart(HWAVEOUT device) {
  if (device == nullptr) return CodeOf(-EINVAL);
  device->Paused = false;
  if (device->FailCode != 0) return device->FailCode;
  if (snd_pcm_state(device->Pcm) == SND_PCM_STATE_PAUSED) {
    snd_pcm_t* const pcm = device->Pcm;
    int err = Bounded(device, CallLimitMs, [pcm] { return snd_pcm_pause(pcm, 0); });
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

// Drops what ALSA holds and gives every queued buffer back as done. A
// library that has a call still out is left alone (see call_within.h).
MMRESULT waveOutReset(HWAVEOUT device) {
  if (device == nullptr) return CodeOf(-EINVAL);
  snd_pcm_t* const pcm = device->Pcm;
  const int err = Bounded(device, CloseLimitMs, [pcm] {
    const int dropped = snd_pcm_drop(pcm);
    return dropped < 0 ? dropped : snd_pcm_prepare(pcm);
  });
  GiveBackPending(device);
  device->FramesWritten = 0;
  device->FramesPlayed = 0;
  device->Primed = false;
  device->Finished = false;
  return err < 0 ? CodeOf(err) : MMSYSERR_NOERROR;
}

// Buffers still queued are given back first: nothing can finish them later.
// A stream the library still holds a call on is left to it, unclosed: the
// process ends all the same.
MMRESULT waveOutClose(HWAVEOUT device) {
  if (device == nullptr) return CodeOf(-EINVAL);
  GiveBackPending(device);
  snd_pcm_t* const pcm = device->Pcm;
  const int err = Bounded(device, CloseLimitMs, [pcm] { return snd_pcm_close(pcm); });
  if (OpenOutput == device) OpenOutput = nullptr;
  delete device;
  return err < 0 ? CodeOf(err) : MMSYSERR_NOERROR;
}

WaveOutHealth WaveOutCheck(HWAVEOUT device, uint64_t* gapSamples) {
  if (device == nullptr || device->FailCode == 0) return WaveOutPlaying;
  if (!device->RanDry) return WaveOutLost;
  *gapSamples = device->GapFrames;
  return WaveOutRanDry;
}

DWORD WaveOutGraceMs(HWAVEOUT) { return GraceMs; }

void WaveOutFinish(HWAVEOUT device) {
  if (device != nullptr) device->Finished = true;
}

HANDLE CreateEventA(void*, BOOL manualReset, BOOL initialState, const char*) {
  return &Events.emplace_back(WaveEvent{initialState != 0, manualReset != 0});
}

DWORD WaitForSingleObject(HANDLE event, DWORD milliseconds) {
  return AwaitSignal(static_cast<WaveEvent*>(event), milliseconds) ? WAIT_OBJECT_0 : WAIT_TIMEOUT;
}

// The thread pauses, but the device is kept fed meanwhile.
void Sleep(DWORD milliseconds) { AwaitSignal(nullptr, milliseconds); }
