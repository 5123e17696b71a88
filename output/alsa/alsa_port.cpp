// The sound port over alsa-lib. The samples go straight into ALSA's buffer:
// a write takes what fits and waits on ALSA's poll for the rest, so the
// program sleeps until ALSA asks for a period's worth and then fills it in
// one go. The stream starts only once ALSA's buffer is full (or the tape has
// ended), so that it cannot run dry at the start.
//
// The stream is opened non-blocking, so writing, the room and state queries
// and the wait (a poll with a timeout) return by themselves. Every other call
// (opening, starting, pausing, dropping, draining, closing, and the delay
// query) can wait on a sound server, and one that has stopped answering
// (stopped, or hung) would hold it for ever: those are made on a thread of
// the layer's own (platform/calls_within.h) and fail the port when they do
// not return in time. A call that does not return in time is left where it
// is, inside the library, with that thread: from then on nothing else is
// asked of the library, and the program goes on, reports and ends without
// it.
#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <functional>

#include "output/sound_port.h"
#include "platform/calls_within.h"

namespace {

// ALSA's own depth. Room for a period ends a wait, and a sound server asks
// for more a period at a time, so each period wakes the program and the
// server's threads once: fewer and larger refills cost less (measured through
// PulseAudio: at 50 ms periods the play cost about three times the CPU of
// 125 ms ones), and 375 ms of sound are still ahead when one is due.
constexpr unsigned int BufferMicroseconds = 500000;
constexpr unsigned int PeriodMicroseconds = 125000;
// The start threshold's distance past the buffer's end (see Configure).
constexpr snd_pcm_uframes_t PastBufferFrames = 1;
// The longest a write sits on ALSA's poll. Room for a refill ends it at
// once, so this only bounds how long a server that has gone goes unnoticed;
// it is twice a period, so that a stream fed on time never ends a slice
// without room (which asks the server for its delay, a round trip).
constexpr unsigned int MicrosecondsPerMillisecond = 1000;
constexpr int WaitSliceMs = 2 * PeriodMicroseconds / MicrosecondsPerMillisecond;
constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr long NanosecondsPerMillisecond = 1000000;
// How long the calls that can wait on a sound server may take. Opening and
// setting up a stream takes a server a few milliseconds, and loaded far less
// than this; a server that does not answer in it reports as one that cannot
// be opened, within the 2 s in which a run ends after the sound has gone.
constexpr unsigned int OpenLimitMs = 1500;
// Starting, preparing again and the delay query: one round trip.
constexpr unsigned int CallLimitMs = 1000;
// How much later than its own play time room may come, and the end may be
// played, while the output still plays. A PulseAudio sink scheduled by timer
// (a null sink with its defaults, and sinks on real hardware) renders up to
// its latency, 2 s, ahead when a stream joins it, and asks for nothing more
// until that has played: measured, 1.1 to 1.98 s without room, with every
// sample played in order. This is that and room for scheduling; a server
// that has stopped still ends the run within about three seconds.
constexpr uint64_t GraceMs = 2500;
// The same before the output has begun to play: Bluetooth and some HDMI
// outputs take 1 to 3 s to consume their first period.
constexpr uint64_t StartGraceMs = 5000;
// Dropping and closing come once the play is over or has failed: short, so
// that a run whose server has stopped still ends soon after its message.
constexpr unsigned int CloseLimitMs = 250;
// The poll of the played position while the end is confirmed.
constexpr long PlayedOutPollNs = 10 * NanosecondsPerMillisecond;
// 8-bit samples are unsigned: this is the centre line, silence.
constexpr uint8_t CentreLevel = 0x80;
// When the clock finds a running stream holding nothing, ALSA may not yet
// have passed on the underrun that the server has sent: the pulse plugin's
// thread takes it from the socket while the program asks (a loaded machine
// took more than 20 ms). ALSA's own word is asked for again and again for
// this long, so that an underrun it knows of is reported as one; a server
// that reports none (PipeWire's) only makes the gap's message that late.
constexpr uint64_t UnderrunReportWaitMs = 100;
constexpr long UnderrunReportPollNs = 2 * NanosecondsPerMillisecond;

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

constexpr long NanosecondsPerSecond = 1000000000;

void SleepNs(long nanoseconds) {
  const timespec pause{static_cast<time_t>(nanoseconds / NanosecondsPerSecond),
                       nanoseconds % NanosecondsPerSecond};
  nanosleep(&pause, nullptr);
}

// The caller reports a refused open in its own words with ALSA's text; the
// library's own lines on standard error would only repeat it.
void IgnoreAlsaDiagnostic(const char*, int, const char*, int, const char*, ...) {}

bool IsRunDry(int alsaError) { return alsaError == -EPIPE || alsaError == -ESTRPIPE; }

// The library's one thread for every port of the process, so that once a
// call is held no port asks the library anything more. Started at the first
// call; at the end of the process it is ended and joined, unless it is held.
CallsWithin& LibraryCalls() {
  static CallsWithin calls;
  return calls;
}

struct DelayAnswer {
  int Error;
  snd_pcm_sframes_t Frames;
};

// What the open gives back from the library's thread.
struct OpenedStream {
  int Error;
  snd_pcm_t* Pcm;
  snd_pcm_uframes_t WakeRoom;
};

// Format, channels, rate as asked (resampled by ALSA's plug only when
// resample is set), then the buffer depth; and a start threshold ALSA never
// reaches, so that the port starts the stream itself: a frame more than its
// buffer holds. Not ALSA's boundary: the pulse plugin gives the threshold to
// the server as the stream's prebuffer, cut to 32 bits, where the boundary
// comes out as 0. A stream that a prepare makes anew (after a drop) would
// then play from the moment it is made, its silence counted as played, and
// the samples written into those first quanta would be skipped (measured
// through PipeWire: now and then 2048 lost after a drop). Past the buffer,
// the server holds the new stream for the start, as it holds the first
// (made before these settings, with the plugin's own). Gives back the room
// that ends a wait on ALSA's poll (a period).
int Configure(snd_pcm_t* pcm, unsigned int rate, bool resample, snd_pcm_uframes_t& wakeRoom) {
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
      (err = snd_pcm_hw_params(pcm, hw)) < 0)
    return err;
  snd_pcm_sw_params_t* sw = nullptr;
  snd_pcm_sw_params_alloca(&sw);
  snd_pcm_uframes_t bufferFrames = 0;
  if ((err = snd_pcm_hw_params_get_buffer_size(hw, &bufferFrames)) < 0 ||
      (err = snd_pcm_sw_params_current(pcm, sw)) < 0 ||
      (err = snd_pcm_sw_params_set_start_threshold(pcm, sw, bufferFrames + PastBufferFrames)) < 0 ||
      (err = snd_pcm_sw_params(pcm, sw)) < 0 ||
      (err = snd_pcm_sw_params_get_avail_min(sw, &wakeRoom)) < 0)
    return err;
  return 0;
}

OpenedStream OpenStream(const std::string& device, unsigned int rate, bool resample) {
  OpenedStream opened{0, nullptr, 0};
  const char* name = device.empty() ? "default" : device.c_str();
  opened.Error = snd_pcm_open(&opened.Pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (opened.Error < 0) return opened;
  opened.Error = Configure(opened.Pcm, rate, resample, opened.WakeRoom);
  if (opened.Error < 0) snd_pcm_close(opened.Pcm);
  return opened;
}

class AlsaPort : public SoundPort {
 public:
  explicit AlsaPort(std::string device) : device_(std::move(device)) {}
  ~AlsaPort() override { Close(); }

  bool Open(uint32_t rate, bool exact, std::string& error) override;
  bool Write(const uint8_t* samples, size_t count) override;
  bool PlayedPosition(uint64_t& position) override;
  void Finish() override;
  bool Drain() override;
  void Wait(uint32_t milliseconds) override;
  void Abort() override;
  uint64_t Discard() override;
  PortHealth Health() const override;
  uint32_t Rate() const override { return rate_; }

 private:
  bool Failed() const { return failCode_ != 0; }
  void Fail(int alsaError);
  int Bounded(unsigned int limitMs, std::function<int()> call);
  DelayAnswer AskDelay();
  void Start();
  void MarkGap(int alsaError);
  bool Recover(int alsaError);
  bool RanDryUnreported(uint64_t sinceMs, uint64_t aheadMs);
  void Look(snd_pcm_uframes_t room);
  bool AwaitRoom(uint64_t& waitingSince);
  void ConfirmPlayed(uint64_t held);
  void UpdatePlayed();
  uint64_t PlayMs(uint64_t frames) const { return frames * MillisecondsPerSecond / rate_; }
  uint64_t CurrentGraceMs() const { return begun_ ? GraceMs : StartGraceMs; }
  void Close();

  std::string device_;
  snd_pcm_t* pcm_ = nullptr;
  uint32_t rate_ = 0;
  snd_pcm_uframes_t bufferFrames_ = 0;
  snd_pcm_uframes_t wakeRoom_ = 0;     // the room a running stream is fed at once
  snd_pcm_uframes_t roomAtStart_ = 0;  // ALSA's room when the stream was started
  uint64_t framesWritten_ = 0;         // into ALSA since the open
  uint64_t framesPlayed_ = 0;          // the last position reported; never goes back
  bool startedOnce_ = false;           // the first start is held until ALSA's buffer is full
  bool cut_ = false;                   // dropped by a discard, and not started again since
  bool primed_ = false;                // ALSA's buffer has got samples since it was prepared
  bool soundBegun_ = false;            // a sample off the centre line has gone into ALSA
  bool begun_ = false;                 // room came back, or the position moved, once started
  bool delaySeen_ = false;             // the running stream reported sound ahead of the speaker
  uint64_t lastLook_ = NowMs();        // when the write last asked ALSA for room
  uint64_t aheadAtLook_ = 0;           // what ALSA held then, and all written since
  bool finished_ = false;              // the tape has ended; the stream may be drained
  bool drained_ = false;               // ALSA has said that all it held was played
  int failCode_ = 0;                   // ALSA's error once the port has failed
  bool ranDry_ = false;                // failed because the sound ran out in the middle
  uint64_t gapFrames_ = 0;             // then: the samples written (so played) before the gap
};

// The first failure is the one that counts.
void AlsaPort::Fail(int alsaError) {
  if (failCode_ == 0) failCode_ = alsaError;
}

// A call that can wait on the server (see the head of this file); one that
// does not return in time fails the port with ETIMEDOUT.
int AlsaPort::Bounded(unsigned int limitMs, std::function<int()> call) {
  int result = 0;
  if (LibraryCalls().Call<int>(limitMs, std::move(call), result)) return result;
  Fail(-ETIMEDOUT);
  return -ETIMEDOUT;
}

// The pulse plugin's delay waits for the server's timing reply when it has
// none yet.
DelayAnswer AlsaPort::AskDelay() {
  snd_pcm_t* const pcm = pcm_;
  DelayAnswer answer{-ETIMEDOUT, 0};
  if (!LibraryCalls().Call<DelayAnswer>(
          CallLimitMs,
          [pcm] {
            DelayAnswer got{0, 0};
            got.Error = snd_pcm_delay(pcm, &got.Frames);
            return got;
          },
          answer)) {
    Fail(-ETIMEDOUT);
  }
  return answer;
}

bool AlsaPort::Open(uint32_t rate, bool exact, std::string& error) {
  Close();
  snd_lib_error_set_handler(IgnoreAlsaDiagnostic);
  OpenedStream opened{-ETIMEDOUT, nullptr, 0};
  const std::string device = device_;
  if (!LibraryCalls().Call<OpenedStream>(
          OpenLimitMs, [device, rate, exact] { return OpenStream(device, rate, !exact); },
          opened) ||
      opened.Error < 0) {
    error = snd_strerror(opened.Error);
    return false;
  }
  pcm_ = opened.Pcm;
  rate_ = rate;
  wakeRoom_ = opened.WakeRoom;
  bufferFrames_ = static_cast<snd_pcm_uframes_t>(snd_pcm_avail_update(pcm_));
  lastLook_ = NowMs();
  return true;
}

void AlsaPort::Start() {
  const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
  roomAtStart_ = avail > 0 ? static_cast<snd_pcm_uframes_t>(avail) : 0;
  snd_pcm_t* const pcm = pcm_;
  const int err = Bounded(CallLimitMs, [pcm] { return snd_pcm_start(pcm); });
  if (err < 0) Fail(err);
  startedOnce_ = true;
  cut_ = false;
}

// All that was written has been played and more is to come: the sound the
// output plays now has a gap of silence from here on, which no MSX reads
// through. The port plays no more, and says so.
void AlsaPort::MarkGap(int alsaError) {
  ranDry_ = true;
  gapFrames_ = framesWritten_;
  Fail(alsaError);
}

// ALSA's word that the sound ran out (an underrun) or that the output was
// suspended, while there is more to write. A stream whose server has gone
// says the same, and only the delay query then fails: that port is lost.
// Otherwise, once the tape's first sound has gone out, the sound has a gap.
// Before that only silence was lost: prepare again and go on, the next write
// starts it again.
bool AlsaPort::Recover(int alsaError) {
  if (!IsRunDry(alsaError)) {
    Fail(alsaError);
    return false;
  }
  const DelayAnswer answer = AskDelay();
  if (Failed()) return false;
  if (answer.Error < 0 && !IsRunDry(answer.Error)) {
    Fail(answer.Error);
    return false;
  }
  if (soundBegun_) {
    MarkGap(alsaError);
    return false;
  }
  snd_pcm_t* const pcm = pcm_;
  const int err =
      Bounded(CallLimitMs, [pcm, alsaError] { return snd_pcm_recover(pcm, alsaError, 1); });
  primed_ = false;
  if (err == 0) return true;
  Fail(err);
  return false;
}

// A stream fed on time has played less than half of what it held at the
// last look by the next one. One fed later than that may have run out of
// sound meanwhile with no underrun reported (PipeWire's PulseAudio server
// only reports a delay of nothing then). So the delay is asked for then,
// and until the running stream has once reported sound ahead: a stream that
// did and now holds none has run dry, if there was time to play all it
// held. An output that plays faster than that (ALSA's null device behind a
// rate converter) is not playing in real time and cannot run dry. sinceMs:
// since the last look; aheadMs: the play time of what was held then. True
// when the port can play no more.
bool AlsaPort::RanDryUnreported(uint64_t sinceMs, uint64_t aheadMs) {
  const bool late = 2 * sinceMs > aheadMs;
  if (delaySeen_ && !late) return false;
  const DelayAnswer answer = AskDelay();
  if (Failed()) return true;
  if (answer.Error < 0) return !Recover(answer.Error);
  if (answer.Frames > 0) {
    delaySeen_ = true;
    return false;
  }
  if (!delaySeen_ || !soundBegun_ || sinceMs < aheadMs) return false;
  const uint64_t asked = NowMs();
  for (;;) {
    const auto reported = static_cast<int>(snd_pcm_avail_update(pcm_));
    if (IsRunDry(reported)) return !Recover(reported);
    if (NowMs() - asked >= UnderrunReportWaitMs) break;
    SleepNs(UnderrunReportPollNs);
  }
  MarkGap(-EPIPE);
  return true;
}

// Notes what ALSA holds at this look, for the next one's judgement.
void AlsaPort::Look(snd_pcm_uframes_t room) {
  lastLook_ = NowMs();
  aheadAtLook_ = bufferFrames_ - std::min(room, bufferFrames_);
}

// Sits on ALSA's poll until it has room or the slice is up. A running
// stream that gives no room back within the play time of a period and the
// grace has stopped. False when the port can play no more.
bool AlsaPort::AwaitRoom(uint64_t& waitingSince) {
  if (waitingSince == 0) waitingSince = NowMs();
  if (NowMs() - waitingSince > PlayMs(wakeRoom_) + CurrentGraceMs()) {
    Fail(-ETIMEDOUT);
    return false;
  }
  int err = snd_pcm_wait(pcm_, WaitSliceMs);
  if (err == 0) {
    // No room came: a sound server that has gone away looks just like
    // this, and only the delay query reports it. A sink that renders ahead
    // asks for nothing for seconds while it plays what it took: less held
    // than written shows that it has begun.
    const DelayAnswer answer = AskDelay();
    if (Failed()) return false;
    if (answer.Error == 0 && answer.Frames >= 0 &&
        static_cast<uint64_t>(answer.Frames) < framesWritten_) {
      begun_ = true;
    }
    err = answer.Error;
  }
  // A run dry or a suspend is for the next look to mend.
  if (err >= 0 || IsRunDry(err) || err == -EINTR) return true;
  Fail(err);
  return false;
}

bool AlsaPort::Write(const uint8_t* samples, size_t count) {
  uint64_t waitingSince = 0;
  while (!Failed() && count > 0) {
    const snd_pcm_sframes_t avail = snd_pcm_avail_update(pcm_);
    if (avail < 0) {
      if (!Recover(static_cast<int>(avail))) return false;
      continue;
    }
    const auto room = static_cast<snd_pcm_uframes_t>(avail);
    const uint64_t sinceMs = NowMs() - lastLook_;
    const uint64_t aheadMs = PlayMs(aheadAtLook_);
    Look(room);
    const bool running = snd_pcm_state(pcm_) == SND_PCM_STATE_RUNNING;
    if (running && RanDryUnreported(sinceMs, aheadMs)) return false;
    // A running stream is fed a period at a time (or the rest, when less);
    // one held for its first start takes whatever fits, and starts once full.
    const snd_pcm_uframes_t least = running ? std::min<snd_pcm_uframes_t>(wakeRoom_, count) : 1;
    if (room < least) {
      if (!running && primed_) {
        Start();
        continue;
      }
      if (!AwaitRoom(waitingSince)) return false;
      continue;
    }
    // More room than at the start: the output has taken samples. A sink
    // that renders ahead takes seconds' worth at once, so this may never
    // come after a wait.
    if (running && room > roomAtStart_) begun_ = true;
    waitingSince = 0;
    const snd_pcm_uframes_t take = std::min<snd_pcm_uframes_t>(room, count);
    const snd_pcm_sframes_t written = snd_pcm_writei(pcm_, samples, take);
    if (written == -EAGAIN || written == 0) continue;  // taken meanwhile: look again
    if (written < 0) {
      if (!Recover(static_cast<int>(written))) return false;
      continue;
    }
    const auto done = static_cast<size_t>(written);
    if (!soundBegun_) {
      soundBegun_ =
          std::any_of(samples, samples + done, [](uint8_t s) { return s != CentreLevel; });
    }
    samples += done;
    count -= done;
    framesWritten_ += done;
    aheadAtLook_ += done;
    primed_ = true;
    // After a recovery before the first sound, the stream goes on at once.
    if (startedOnce_ && snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) Start();
  }
  return !Failed();
}

void AlsaPort::Finish() {
  if (pcm_ == nullptr || Failed()) return;
  finished_ = true;
  // A tape shorter than ALSA's buffer never filled it: start the stream now.
  if (primed_ && snd_pcm_state(pcm_) == SND_PCM_STATE_PREPARED) Start();
}

// ALSA's word that the samples still in its buffer, held of them by the
// delay, have been played; for a sound server the drain returns once the
// server has played them. A stream that ran dry has played them too.
void AlsaPort::ConfirmPlayed(uint64_t held) {
  snd_pcm_t* const pcm = pcm_;
  const bool playedSome = held < framesWritten_;
  const auto limitMs =
      static_cast<unsigned int>(PlayMs(held) + (playedSome ? GraceMs : StartGraceMs));
  const int err = Bounded(limitMs, [pcm] {
    snd_pcm_nonblock(pcm, 0);
    const int drained = snd_pcm_drain(pcm);
    snd_pcm_nonblock(pcm, 1);
    return drained;
  });
  if (err < 0 && err != -EPIPE) Fail(err);
  drained_ = true;
}

// Samples played: those written less those ALSA still holds. At the end the
// stream runs dry and holds none: an underrun that is no gap, since nothing
// more was to come. But the stream of a server that has gone reports an
// underrun too; its delay query fails, and so does the port. A suspended
// output has stopped short of the end.
void AlsaPort::UpdatePlayed() {
  // Dropped and not yet started again, the stream plays nothing, and the
  // pulse plugin's new stream has no delay to give.
  if (cut_) return;
  const snd_pcm_state_t state = snd_pcm_state(pcm_);
  uint64_t held = 0;
  if (!drained_) {
    const DelayAnswer answer = AskDelay();
    if (Failed()) return;
    if (answer.Error < 0 && answer.Error != -EPIPE) return Fail(answer.Error);
    // A server's latency estimate may go below zero.
    if (answer.Error == 0 && state != SND_PCM_STATE_XRUN && answer.Frames > 0) {
      held = static_cast<uint64_t>(answer.Frames);
    }
  }
  held = std::min(held, framesWritten_);
  // The end is reported only once it is sure: dropping the stream right
  // after it would lose whatever is still on its way to the speaker. So once
  // the tape has ended, the stream is drained at the first look: PipeWire's
  // PulseAudio server plays a stream's last part, less than a quantum, only
  // once the stream is drained, and silence until then (zero bytes, full
  // scale for 8-bit samples), and its delay stays there.
  if (finished_ && !drained_ && (state == SND_PCM_STATE_RUNNING || state == SND_PCM_STATE_XRUN)) {
    ConfirmPlayed(held);
    if (Failed()) return;
    held = 0;
  }
  const uint64_t played = framesWritten_ - held;
  if (played > framesPlayed_) {
    if (startedOnce_) begun_ = true;
    framesPlayed_ = played;
  }
}

bool AlsaPort::PlayedPosition(uint64_t& position) {
  if (pcm_ == nullptr || Failed()) return false;
  UpdatePlayed();
  position = framesPlayed_;
  return !Failed();
}

// A buffer that came back is no proof that it was played (a server that
// has gone drops it all the same), so the position is the proof of the end:
// false when it cannot be read, or has not reached the end within the play
// time left and the grace.
bool AlsaPort::Drain() {
  if (pcm_ == nullptr || Failed()) return false;
  if (framesWritten_ == 0) return true;
  uint64_t position = 0;
  if (!PlayedPosition(position)) return false;
  const uint64_t limit = PlayMs(framesWritten_ - position) + CurrentGraceMs();
  const uint64_t start = NowMs();
  while (position < framesWritten_) {
    if (NowMs() - start > limit) {
      Fail(-ETIMEDOUT);
      return false;
    }
    SleepNs(PlayedOutPollNs);
    if (!PlayedPosition(position)) return false;
  }
  return true;
}

// ALSA plays on by itself.
void AlsaPort::Wait(uint32_t milliseconds) {
  SleepNs(static_cast<long>(milliseconds) * NanosecondsPerMillisecond);
}

// A library that has a call still out is left alone (see LibraryCalls).
void AlsaPort::Abort() {
  if (pcm_ == nullptr) return;
  snd_pcm_t* const pcm = pcm_;
  Bounded(CloseLimitMs, [pcm] { return snd_pcm_drop(pcm); });
  Close();
}

// The stream is dropped and prepared again, as after the open: its next
// start is held until ALSA's buffer is full, so the restart cannot run dry,
// and until the restarted stream shows that it plays, it has the grace of a
// first start (the pulse plugin connects a new stream to the server). What
// was written before the cut counts as played up to the position there; a
// stream not started since its prepare has played nothing since (and the
// pulse plugin has no delay for it). One that has run dry, or is suspended,
// is left as it is, for the next write to report.
uint64_t AlsaPort::Discard() {
  if (pcm_ == nullptr || Failed() || finished_) return 0;
  const snd_pcm_state_t state = snd_pcm_state(pcm_);
  if (state != SND_PCM_STATE_RUNNING && state != SND_PCM_STATE_PREPARED) return 0;
  if (state == SND_PCM_STATE_RUNNING) UpdatePlayed();
  if (Failed()) return 0;
  snd_pcm_t* const pcm = pcm_;
  int err = Bounded(CallLimitMs, [pcm] { return snd_pcm_drop(pcm); });
  if (err == 0) err = Bounded(CallLimitMs, [pcm] { return snd_pcm_prepare(pcm); });
  if (err < 0) {
    Fail(err);
    return 0;
  }
  const uint64_t dropped = framesWritten_ - framesPlayed_;
  framesWritten_ = framesPlayed_;
  startedOnce_ = false;
  cut_ = true;
  primed_ = false;
  begun_ = false;
  delaySeen_ = false;
  Look(bufferFrames_);
  return dropped;
}

PortHealth AlsaPort::Health() const {
  if (!Failed()) return {};
  if (!ranDry_) return {PortState::Lost, 0};
  return {PortState::Gap, gapFrames_};
}

// A stream the library still holds a call on is left to it, unclosed: the
// process ends all the same.
void AlsaPort::Close() {
  if (pcm_ == nullptr) return;
  snd_pcm_t* const pcm = pcm_;
  int ignored = 0;
  LibraryCalls().Call<int>(
      CloseLimitMs, [pcm] { return snd_pcm_close(pcm); }, ignored);
  pcm_ = nullptr;
}

}  // namespace

std::unique_ptr<SoundPort> MakeSoundPort(const std::string& device) {
  return std::make_unique<AlsaPort>(device);
}
