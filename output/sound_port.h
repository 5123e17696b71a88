#pragma once
// The sound output as the run sees it: a stream of unsigned 8-bit mono
// samples to one output, opened at one rate. One implementation per platform
// (output/alsa/, output/win32/), chosen when the program is built; the tests
// put a recording one in its place.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// How the output is doing, asked after every call that may find it out:
//   Playing  nothing wrong so far;
//   Gap      the output ran out of sound after the tape's first sound while
//            more of it was to come, and plays no more: the tape has a gap of
//            silence, which no MSX reads through, gapSample samples into it;
//   Lost     the output failed, or a call into it did not return in time; it
//            plays no more.
enum class PortState { Playing, Gap, Lost };
struct PortHealth {
  PortState state = PortState::Playing;
  uint64_t gapSample = 0;  // with Gap: the samples played before the gap
};

class SoundPort {
 public:
  virtual ~SoundPort() = default;

  // Opens the output at rate, taken as it is (exact) or converted by the
  // system. False, with the system's text for why, when the output refuses.
  virtual bool Open(uint32_t rate, bool exact, std::string& error) = 0;

  // Queues the samples, waiting (within bounds) while the output has no
  // room. The output starts only once it holds enough that it cannot run dry
  // at the start (or at Finish). False once the output has failed or ran dry:
  // from then on nothing more is taken.
  virtual bool Write(const uint8_t* samples, size_t count) = 0;

  // Samples played since the open; false when the output cannot tell.
  virtual bool PlayedPosition(uint64_t& position) = 0;

  // The tape has ended: nothing more will be written. Only from now on is an
  // output that runs empty at its end, and not gapped; one not yet started
  // starts.
  virtual void Finish() = 0;

  // After Finish: returns once the played position has reached the last
  // sample written (true), or once the output has failed or not confirmed
  // the end within the play time left and its grace (false).
  virtual bool Drain() = 0;

  // Sits out the time while the output plays on (a port that moves the sound
  // on itself does so meanwhile).
  virtual void Wait(uint32_t milliseconds) = 0;

  // Stops the sound now and drops what is queued (a stop by the listener).
  virtual void Abort() = 0;

  // Drops what is queued and not yet played (a skip by the listener), and
  // takes samples again at once; the next written is the next heard. Gives
  // the samples written that were dropped: the played position goes on from
  // where the cut came, counting only what was played. A port that cannot
  // drop safely keeps what it holds and gives 0. Not a gap: the output starts
  // again, as at the open, once it holds enough not to run dry.
  virtual uint64_t Discard() = 0;

  virtual PortHealth Health() const = 0;

  // The rate of the open, 0 before it.
  virtual uint32_t Rate() const = 0;
};

// The platform's port to the output named (empty: the system's default; see
// output/device_choice.h for what a name means).
std::unique_ptr<SoundPort> MakeSoundPort(const std::string& device);
