#pragma once
// A device that takes buffers of sound and gives each back once it is done
// with it: what the ring (output/wave_ring.h) plays through. The platform's
// own (output/win32/winmm_device.h) and the tests' scripted one implement it.
// Samples are unsigned 8-bit mono.
#include <cstdint>
#include <string>

// One buffer handed to the device. The device sets BufferDone from a thread
// of its own; output/header_flags.h reads and sets it.
struct DeviceBuffer {
  uint8_t* data = nullptr;
  uint32_t length = 0;  // samples in it
  uint32_t flags = 0;
};

// The device is done with the buffer: it is wholly the caller's again.
constexpr uint32_t BufferDone = 1;
// Queued on the device and not yet taken back.
constexpr uint32_t BufferQueued = 2;

// Asked after each wait:
//   Playing  nothing wrong so far;
//   RanDry   the device ran out of sound after the first sound of the
//            recording while more of it was to come, and plays no more: the
//            recording has a gap of silence, gapSamples samples into it;
//   Lost     the device has failed, or a call into it did not return in
//            time; it plays no more.
enum class DeviceHealth { Playing, RanDry, Lost };

class BufferDevice {
 public:
  virtual ~BufferDevice() = default;

  // Opens the output at rate, taken as it is (exact) or converted where need
  // be. False, with the system's text for why, when it refuses.
  virtual bool Open(uint32_t rate, bool exact, std::string& refusal) = 0;

  // Memory for a buffer of bytes samples, or null; freed by Free.
  virtual uint8_t* Allocate(uint32_t bytes) = 0;
  virtual void Free(uint8_t* data) = 0;

  // Queues the buffer behind the others (BufferQueued set, BufferDone
  // cleared); false when the device refuses it, which leaves it unqueued.
  // The device plays the queue in order and marks each buffer done.
  virtual bool Queue(DeviceBuffer& buffer) = 0;
  // Takes back a buffer the device is done with (BufferQueued cleared).
  virtual void TakeBack(DeviceBuffer& buffer) = 0;

  // A paused device plays nothing until restarted.
  virtual void Pause() = 0;
  virtual void Restart() = 0;

  // Samples played since the open, in 32 bits that wrap; false when the
  // device cannot tell.
  virtual bool PlayedCount(uint32_t& count) = 0;

  // Stops the sound and marks every queued buffer done; then closes.
  virtual void Reset() = 0;
  virtual void Close() = 0;

  virtual DeviceHealth Health(uint64_t& gapSamples) = 0;

  // How much later than its own play time a buffer may come back from a
  // device that still plays: what the sound system behind it may hold back.
  // Beyond it the device is taken to have stopped.
  virtual uint32_t GraceMs() = 0;

  // The whole recording is queued and nothing more will come. Only from then
  // on may the device drain its stream or send a tail of its own: a queue
  // that merely ran empty for a moment in the middle is no end.
  virtual void Finish() = 0;

  // Waits at most milliseconds for a buffer to come back; true when one (or
  // a stale signal of the device's) ended the wait.
  virtual bool WaitForBuffer(uint32_t milliseconds) = 0;

  // Sits out the time (a device that moves the sound on itself does so
  // meanwhile).
  virtual void Sleep(uint32_t milliseconds) = 0;

  // A monotonic clock in milliseconds that wraps at 32 bits.
  virtual uint32_t NowMs() = 0;
};
