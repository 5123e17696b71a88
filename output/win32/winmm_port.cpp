// winmm gives a buffer back only once it has been played, so the ring's 32
// one-unit buffers alone would be all the sound ahead of the speaker: about
// 35 ms at 9600 baud, which a loaded machine lets run dry. This layer copies
// each unit into chunks of its own, keeps about 200 ms of them queued in
// winmm, and calls a unit done as soon as it is copied. It runs on the
// program's single thread: the moving happens inside the ring's calls, waits
// and sleeps, which is where the ring spends its time. Its calls into winmm
// are bounded in time (see WithinLimit).
//
// winmm plays silence when its queue runs empty and then simply goes on with
// the next buffer: a gap in the tape that it never reports. The layer sees
// it: once sound has been played, every chunk back while more sound is to
// be sent means the device has run dry. So does a program that stood still
// (stopped, or starved of time) for far longer than a chunk plays with no
// chunk coming back meanwhile: wine's driver runs inside the program and
// stands still with it, and the sound server behind it runs dry. The device
// then plays no more (WinmmHealth). A device that merely stops giving
// chunks back while the program runs is one that has stopped: the ring
// reports that.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/header_flags.h"
#include "output/win32/winmm_port.h"
#include "platform/winmm_within.h"

namespace {

// One chunk's play time: short, so that winmm's queue is topped up in small
// steps and a partial chunk sent early wastes little of the pool.
constexpr DWORD ChunkMs = 20;
// About 200 ms queued in winmm: several times what the ring holds at the
// fastest baud, and far beyond a loaded machine's scheduling delays.
constexpr size_t ChunkCount = 10;
constexpr DWORD MillisecondsPerSecond = 1000;
constexpr DWORD NoWait = 0;
// Silence queued after the last sound. Under wine, winmm counts a sample as
// played once the sound server has it, and the server holds 70 to 105 ms
// more ahead of its sink (measured, also with every core busy): a reset when
// the count reached the end dropped the end of the recording, whose last
// byte the MSX then waits for in vain. Queued behind the sound, the tail
// holds the reset back until the sound has been heard, and keeps the driver
// fed meanwhile: one that runs dry plays zeros, a click on the tape.
constexpr DWORD TailMs = 300;
// The part of the tail counted as played before the reset, which drops the
// rest: well beyond what a server holds ahead of its sink, and short of the
// whole tail, so that the driver never runs dry before the reset.
constexpr DWORD TailPlayedMs = 200;
// How long the tail may take beyond that before the reset goes ahead anyway:
// the recording itself has been played by then.
constexpr DWORD TailGraceMs = 500;
constexpr DWORD TailPollMs = 5;
constexpr DWORD DeviceGraceMs = 1000;
// How long each winmm call may take (see WithinLimit). Opening sets up
// the driver's stream, a few milliseconds even when loaded; a device that
// does not open in this reports as one that cannot be opened.
constexpr DWORD OpenLimitMs = 1500;
// Queuing, taking back, starting, pausing, the position: at once or nearly.
constexpr DWORD CallLimitMs = 1000;
// The reset and the close come once the play is over or has failed: short,
// so that a run whose device has stopped answering still ends soon.
constexpr DWORD CloseLimitMs = 250;
// What the layer fails with when winmm ran dry in the middle of the sound.
constexpr MMRESULT RanDryCode = MMSYSERR_ERROR;
// A stretch without a look at the device this much longer than the sound
// that came back in it (none, or what winmm held when it went on: its
// driver runs inside the program and hands back at once what the empty
// server takes) is one in which the program and that driver stood still: well beyond the 70 to 105 ms that a sound server holds ahead
// of wine's driver, so the server has run dry; and beyond the longest wait
// between two looks (the ring's 100 ms), so a device that has stopped while
// the program runs is not taken for one.
constexpr DWORD StoodStillMs = 150;
// Silence in 8-bit samples, which are unsigned, and in wider ones.
constexpr char SilenceU8 = static_cast<char>(0x80);
constexpr char SilenceSigned = 0;
constexpr WORD BitsOfU8 = 8;
// A converted rate needs no flag of its own; the callback, an event, takes
// no value.
constexpr DWORD NoConversionFlags = 0;
constexpr DWORD_PTR NoInstanceValue = 0;

struct Chunk {
  alignas(FlagsAlignment<DWORD>) WAVEHDR Header;
  std::vector<char> Samples;
  bool Queued;  // handed to winmm (prepared with its length) and not yet seen back
};

static_assert(offsetof(WAVEHDR, dwFlags) % FlagsAlignment<DWORD> == 0,
              "the flags are not aligned within the header");

struct DeepOutput {
  HWAVEOUT Device;
  HANDLE RingEvent;  // the caller's, signalled after each unit it gets back
  Chunk Chunks[ChunkCount];
  Chunk Tail;  // silence, sent after the last sound (see TailMs)
  DWORD ChunkBytes;
  DWORD TailPlayedBytes;              // TailPlayedMs in the device's format
  std::deque<DeviceBuffer*> Pending;  // the caller's units not yet wholly copied, oldest first
  DWORD FrontCopied;                  // bytes of the oldest already copied
  Chunk* Filling;                     // the chunk being filled, or none
  DWORD FillingSince;                 // when its first sample came
  DWORD BytesPerSecond;               // of the device's format
  DWORD ReturnedBytes;     // in the chunks winmm has given back; wraps as its position does
  uint64_t ReturnedTotal;  // the same, never wrapping
  bool RestartDue;         // restarted by the caller, still held by the layer
  bool Started;            // restarted in winmm, and not paused or reset since
  bool SentSinceReset;     // some sound has gone to winmm since the open or reset
  bool Finished;           // the caller has queued all it will (WinmmFinish)
  bool TailSent;           // the tail has followed it
  bool SoundBegun;         // a sample off silence has been copied since the open
  bool Returning;          // a chunk has come back since the device started
  DWORD LastLook;          // when the layer last took back chunks
  bool QueueEmptied;       // since then, the device ran out of sound (see Reclaim)
  uint64_t EmptiedAt;      // then: ReturnedTotal, all that had been played
  bool RanDry;             // failed because winmm ran dry with sound still to come
  uint64_t GapBytes;       // then: EmptiedAt
  char Silence;            // the format's silent byte
  MMRESULT FailCode;       // nonzero once a winmm call has failed
};

// One device at a time is all a run opens.
DeepOutput* Output = nullptr;

// winmm signals it for every chunk it gives back. Made once: a run tries
// several rates, and it lasts as long as the process.
HANDLE ChunkEvent = nullptr;

// Every winmm call of the layer, on one thread (platform/winmm_within.h). A
// call that does not return in time is left inside winmm with that thread:
// from then on nothing more is asked of winmm, and the program goes on,
// reports and ends without it. It ends without unloading the drivers
// (EndProcess, platform/os.h), which would wait on or fault in the call; so
// does a Ctrl-C (platform/os_win32.cpp). The thread is made at the first call
// and never destroyed: it may be inside winmm when the process ends. The
// call may outlive the caller's frame, so it must hold what it uses by value
// (or by a pointer to memory that is never freed while a call may be out).
MMRESULT WithinLimit(DWORD limitMs, std::function<MMRESULT()> call) {
  static CallsWithin* const calls = new CallsWithin;
  return WinmmWithin(*calls, limitMs, std::move(call));
}

bool IsOurs(HWAVEOUT device) { return Output != nullptr && Output->Device == device; }

// A failed winmm call ends the device: the layer's calls fail from then on.
MMRESULT Check(MMRESULT result) {
  if (result != MMSYSERR_NOERROR && Output->FailCode == MMSYSERR_NOERROR) Output->FailCode = result;
  return result;
}

// The header calls, on winmm's thread. A header lives in the output, which
// is never freed while a call may still be out.
MMRESULT Unprepare(HWAVEOUT device, WAVEHDR* header) {
  return WithinLimit(CallLimitMs, [device, header] {
    return waveOutUnprepareHeader(device, header, sizeof(WAVEHDR));
  });
}

MMRESULT PrepareAndWrite(HWAVEOUT device, WAVEHDR* header) {
  return WithinLimit(CallLimitMs, [device, header] {
    const MMRESULT prepared = waveOutPrepareHeader(device, header, sizeof(WAVEHDR));
    if (prepared != MMSYSERR_NOERROR) return prepared;
    const MMRESULT written = waveOutWrite(device, header, sizeof(WAVEHDR));
    // Never queued, so never to come back.
    if (written != MMSYSERR_NOERROR) waveOutUnprepareHeader(device, header, sizeof(WAVEHDR));
    return written;
  });
}

// The position, through memory of the call's own: a call that does not
// return in time must not write into the caller's frame later.
MMRESULT QueryPosition(HWAVEOUT device, MMTIME* position) {
  auto asked = std::make_shared<MMTIME>(*position);
  const MMRESULT result = WithinLimit(CallLimitMs, [device, asked] {
    return waveOutGetPosition(device, asked.get(), sizeof(MMTIME));
  });
  if (result == MMSYSERR_NOERROR) *position = *asked;
  return result;
}

MMRESULT DeviceCall(DWORD limitMs, MMRESULT (*call)(HWAVEOUT), HWAVEOUT device) {
  return WithinLimit(limitMs, [call, device] { return call(device); });
}

bool TakeBack(Chunk& chunk) {
  if (!chunk.Queued || (ReadPublishedFlags(chunk.Header.dwFlags) & WHDR_DONE) == 0) return false;
  chunk.Queued = false;
  Check(Unprepare(Output->Device, &chunk.Header));
  return true;
}

bool AnyChunkQueued() {
  return std::any_of(std::begin(Output->Chunks), std::end(Output->Chunks),
                     [](const Chunk& chunk) { return chunk.Queued; });
}

// Takes back the chunks that winmm has finished and counts the caller's
// samples among them; the tail is the layer's own. A started device with
// none of the caller's chunks left to play is playing silence: the queue has
// run empty (the sound may only have ended; Pump tells). So has one that
// has played and was not looked at for StoodStillMs longer than the sound
// it gave back meanwhile. A device slow to begin is neither.
void Reclaim() {
  uint64_t returnedBytes = 0;
  for (Chunk& chunk : Output->Chunks) {
    if (TakeBack(chunk)) {
      Output->ReturnedBytes += chunk.Header.dwBufferLength;
      Output->ReturnedTotal += chunk.Header.dwBufferLength;
      returnedBytes += chunk.Header.dwBufferLength;
    }
  }
  TakeBack(Output->Tail);
  const bool returned = returnedBytes > 0;
  const DWORD now = GetTickCount();
  const DWORD away = now - Output->LastLook;
  const DWORD returnedMs =
      static_cast<DWORD>(returnedBytes * MillisecondsPerSecond / Output->BytesPerSecond);
  const bool stoodStill =
      Output->Returning && away > StoodStillMs && away - std::min(away, returnedMs) > StoodStillMs;
  Output->LastLook = now;
  if (returned) Output->Returning = true;
  if (!Output->Started || !Output->SoundBegun || Output->TailSent || Output->QueueEmptied) return;
  if (!AnyChunkQueued() || stoodStill) {
    Output->QueueEmptied = true;
    Output->EmptiedAt = Output->ReturnedTotal;
  }
}

// The queue ran empty and there is more sound to send: the tape has a gap
// of silence from EmptiedAt on, and the device plays no more.
bool RanDryBeforeMore() {
  if (!Output->QueueEmptied) return false;
  if (Output->Pending.empty() && Output->Filling == nullptr) return false;
  Output->RanDry = true;
  Output->GapBytes = Output->EmptiedAt;
  Check(RanDryCode);
  return true;
}

Chunk* FreeChunk() {
  for (Chunk& chunk : Output->Chunks) {
    if (!chunk.Queued) return &chunk;
  }
  return nullptr;
}

// Prepared anew for each use: winmm takes the length at the preparation.
void Send(Chunk* chunk) {
  if (Check(PrepareAndWrite(Output->Device, &chunk->Header)) == MMSYSERR_NOERROR) {
    chunk->Queued = true;
    Output->SentSinceReset = true;
  }
}

void SendFilling() {
  Chunk* chunk = Output->Filling;
  Output->Filling = nullptr;
  Send(chunk);
}

// The caller's restart reaches winmm once the whole pool is queued, or once
// the layer is about to wait: a device started on one chunk would run dry
// if the program were held up before the next.
void Restart() {
  Output->RestartDue = false;
  if (Check(DeviceCall(CallLimitMs, waveOutRestart, Output->Device)) == MMSYSERR_NOERROR) {
    Output->Started = true;
    Output->Returning = false;
  }
}

// Done first, signal after: a waiter that wakes always finds the flag set.
void MarkDone(DeviceBuffer* buffer) {
  PublishDone(buffer->flags, BufferDone);
  SetEvent(Output->RingEvent);
}

// Copies the pending units into free chunks as far as they go, sending each
// chunk that fills and finishing each unit wholly copied, in queue order.
void Pump() {
  if (Output->FailCode != MMSYSERR_NOERROR) return;
  Reclaim();
  if (Output->FailCode != MMSYSERR_NOERROR || RanDryBeforeMore()) return;
  while (!Output->Pending.empty()) {
    DeviceBuffer* buffer = Output->Pending.front();
    const DWORD left = buffer->length - Output->FrontCopied;
    if (left == 0) {
      Output->Pending.pop_front();
      Output->FrontCopied = 0;
      MarkDone(buffer);
      continue;
    }
    if (Output->Filling == nullptr) {
      Output->Filling = FreeChunk();
      if (Output->Filling == nullptr) break;  // the unit waits for a chunk to come back
      Output->Filling->Header.dwBufferLength = 0;
      Output->FillingSince = GetTickCount();
    }
    WAVEHDR& chunk = Output->Filling->Header;
    const DWORD copied = std::min(left, Output->ChunkBytes - chunk.dwBufferLength);
    const char* from = reinterpret_cast<const char*>(buffer->data) + Output->FrontCopied;
    if (!Output->SoundBegun) {
      const char silence = Output->Silence;
      Output->SoundBegun =
          std::any_of(from, from + copied, [silence](char c) { return c != silence; });
    }
    std::memcpy(chunk.lpData + chunk.dwBufferLength, from, copied);
    chunk.dwBufferLength += copied;
    Output->FrontCopied += copied;
    if (chunk.dwBufferLength == Output->ChunkBytes) {
      SendFilling();
      if (Output->FailCode != MMSYSERR_NOERROR) return;
    }
  }
  // A chunk left filling for its own play time would be missed by now.
  if (Output->Filling != nullptr && GetTickCount() - Output->FillingSince >= ChunkMs) SendFilling();
  if (Output->FailCode == MMSYSERR_NOERROR && Output->RestartDue && FreeChunk() == nullptr)
    Restart();
}

// Before any wait: a partial chunk held back could be what winmm runs out of.
void Flush() {
  if (Output->FailCode == MMSYSERR_NOERROR && Output->Filling != nullptr) SendFilling();
  if (Output->FailCode == MMSYSERR_NOERROR && Output->RestartDue) Restart();
}

void PumpAndFlush() {
  Pump();
  Flush();
}

DWORD Elapsed(DWORD start) { return GetTickCount() - start; }

DWORD Remaining(DWORD start, DWORD milliseconds) {
  if (milliseconds == INFINITE) return INFINITE;
  const DWORD elapsed = Elapsed(start);
  return elapsed >= milliseconds ? 0 : milliseconds - elapsed;
}

// Gives back every unit and chunk; the pool is free again.
void GiveBackAll() {
  for (DeviceBuffer* buffer : Output->Pending) MarkDone(buffer);
  Output->Pending.clear();
  Output->FrontCopied = 0;
  Output->Filling = nullptr;
  auto giveBack = [](Chunk& chunk) {
    if (chunk.Queued) Unprepare(Output->Device, &chunk.Header);
    chunk.Queued = false;
  };
  for (Chunk& chunk : Output->Chunks) giveBack(chunk);
  giveBack(Output->Tail);
  Output->RestartDue = false;
  Output->Started = false;
  Output->Returning = false;
  Output->SentSinceReset = false;
  Output->TailSent = false;
  Output->Finished = false;
  Output->QueueEmptied = false;
  // winmm counts its position from the reset on.
  Output->ReturnedBytes = 0;
  Output->ReturnedTotal = 0;
}

// Once the caller has said that all is queued, and all of it has been copied
// and sent; only once.
void SendTailIfDue() {
  if (Output->FailCode != MMSYSERR_NOERROR || !Output->Finished || !Output->SentSinceReset ||
      Output->TailSent || !Output->Pending.empty() || Output->Filling != nullptr) {
    return;
  }
  Output->TailSent = true;
  Send(&Output->Tail);
}

// Until the device has played a part of the tail; bounded, since a device
// that stops now has played the recording already.
void WaitForTail() {
  const DWORD limit = TailPlayedMs + TailGraceMs;
  const DWORD start = GetTickCount();
  for (;;) {
    Reclaim();
    if (Output->FailCode != MMSYSERR_NOERROR || !Output->Tail.Queued) return;
    MMTIME position{};
    position.wType = TIME_BYTES;
    if (Check(QueryPosition(Output->Device, &position)) != MMSYSERR_NOERROR ||
        position.wType != TIME_BYTES) {
      return;
    }
    // The caller's chunks have all come back, so the tail starts where they end.
    const DWORD tailPlayed = position.u.cb - Output->ReturnedBytes;
    if (static_cast<int32_t>(tailPlayed) >= static_cast<int32_t>(Output->TailPlayedBytes)) return;
    const DWORD left = Remaining(start, limit);
    if (left == 0) return;
    Sleep(std::min(left, TailPollMs));
  }
}

void ForgetOutput() {
  delete Output;
  Output = nullptr;
}

}  // namespace

// An exact rate reaches winmm as WAVE_FORMAT_DIRECT: the rate as it is, or
// a refusal.
MMRESULT WinmmOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, HANDLE bufferEvent,
                   bool exact) {
  if (Output != nullptr) return MMSYSERR_ALLOCATED;
  if (ChunkEvent == nullptr) ChunkEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  // The open's own copies, which a call that does not return in time keeps.
  struct OpenCall {
    WAVEFORMATEX Format;
    HWAVEOUT Opened;
  };
  auto call = std::make_shared<OpenCall>(OpenCall{*format, nullptr});
  const DWORD_PTR event = reinterpret_cast<DWORD_PTR>(ChunkEvent);
  const DWORD openFlags = CALLBACK_EVENT | (exact ? WAVE_FORMAT_DIRECT : NoConversionFlags);
  const MMRESULT result = WithinLimit(OpenLimitMs, [call, deviceId, event, openFlags] {
    return waveOutOpen(&call->Opened, deviceId, &call->Format, event, NoInstanceValue, openFlags);
  });
  if (result != MMSYSERR_NOERROR) return result;
  Output = new DeepOutput{};
  Output->Device = call->Opened;
  Output->Silence = format->wBitsPerSample == BitsOfU8 ? SilenceU8 : SilenceSigned;
  Output->BytesPerSecond = format->nAvgBytesPerSec;
  Output->RingEvent = bufferEvent;
  auto bytesOf = [format](DWORD milliseconds) {
    const DWORD blocks = std::max<DWORD>(
        1, format->nAvgBytesPerSec * milliseconds / MillisecondsPerSecond / format->nBlockAlign);
    return blocks * format->nBlockAlign;
  };
  Output->ChunkBytes = bytesOf(ChunkMs);
  for (Chunk& chunk : Output->Chunks) {
    chunk.Samples.resize(Output->ChunkBytes);
    chunk.Header.lpData = chunk.Samples.data();
  }
  Output->TailPlayedBytes = bytesOf(TailPlayedMs);
  Output->Tail.Samples.assign(bytesOf(TailMs), Output->Silence);
  Output->Tail.Header.lpData = Output->Tail.Samples.data();
  Output->Tail.Header.dwBufferLength = static_cast<DWORD>(Output->Tail.Samples.size());
  *device = Output->Device;
  return MMSYSERR_NOERROR;
}

MMRESULT WinmmQueue(HWAVEOUT device, DeviceBuffer* buffer) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  if (Output->FailCode != MMSYSERR_NOERROR) return Output->FailCode;
  buffer->flags = (buffer->flags | BufferQueued) & ~BufferDone;
  Output->Pending.push_back(buffer);
  Pump();
  return MMSYSERR_NOERROR;
}

MMRESULT WinmmTakeBack(HWAVEOUT device, DeviceBuffer* buffer) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  const auto& pending = Output->Pending;
  if (std::find(pending.begin(), pending.end(), buffer) != pending.end()) {
    return WAVERR_STILLPLAYING;
  }
  buffer->flags &= ~BufferQueued;
  return MMSYSERR_NOERROR;
}

MMRESULT WinmmPause(HWAVEOUT device) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  if (Output->FailCode != MMSYSERR_NOERROR) return Output->FailCode;
  Output->RestartDue = false;
  Output->Started = false;
  return Check(DeviceCall(CallLimitMs, waveOutPause, device));
}

MMRESULT WinmmRestart(HWAVEOUT device) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  if (Output->FailCode != MMSYSERR_NOERROR) return Output->FailCode;
  Output->RestartDue = true;
  Pump();
  return Output->FailCode;
}

// winmm's own count over the chunks, which hold the units' samples in order,
// but never beyond the chunks it has given back: under wine the count runs
// ahead of the sound, and a reset at its end dropped the last chunks. Asked
// while the tape plays too (the progress line), so it sends no tail.
MMRESULT WinmmPosition(HWAVEOUT device, uint32_t* count) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  PumpAndFlush();
  if (Output->FailCode != MMSYSERR_NOERROR) return Output->FailCode;
  MMTIME position{};
  position.wType = TIME_BYTES;
  const MMRESULT result = Check(QueryPosition(device, &position));
  if (result != MMSYSERR_NOERROR) return result;
  // A device that counts in another unit cannot tell the samples played.
  if (position.wType != TIME_BYTES) return MMSYSERR_NOTSUPPORTED;
  // Both counts wrap at 32 bits; their difference is still exact.
  const bool aheadOfReturned = static_cast<int32_t>(position.u.cb - Output->ReturnedBytes) > 0;
  *count = aheadOfReturned ? Output->ReturnedBytes : position.u.cb;
  return result;
}

MMRESULT WinmmReset(HWAVEOUT device) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  if (Output->TailSent) WaitForTail();
  const MMRESULT result = DeviceCall(CloseLimitMs, waveOutReset, device);
  GiveBackAll();
  return result;
}

MMRESULT WinmmClose(HWAVEOUT device) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  const MMRESULT result = DeviceCall(CloseLimitMs, waveOutClose, device);
  // Still playing, or winmm still holds a call: it keeps the chunks, so
  // their memory must stay.
  if (result == MMSYSERR_NOERROR) ForgetOutput();
  return result;
}

// A call that did not return in time has the system's text for a timeout.
MMRESULT WinmmErrorText(MMRESULT result, char* text, UINT textLength) {
  if (result != NoAnswer) return waveOutGetErrorTextA(result, text, textLength);
  if (text == nullptr || textLength == 0) return MMSYSERR_INVALPARAM;
  const std::string line = NoAnswerText();
  const size_t length = std::min<size_t>(line.size(), textLength - 1);
  std::memcpy(text, line.data(), length);
  text[length] = '\0';
  return MMSYSERR_NOERROR;
}

DeviceHealth WinmmHealth(HWAVEOUT device, uint64_t* gapSamples) {
  if (!IsOurs(device)) return DeviceHealth::Lost;
  if (Output->FailCode == MMSYSERR_NOERROR) return DeviceHealth::Playing;
  if (!Output->RanDry) return DeviceHealth::Lost;
  *gapSamples = Output->GapBytes;
  return DeviceHealth::RanDry;
}

// winmm gives a chunk back as soon as it has played, and the layer keeps a
// deep queue behind it: a second beyond the play time is room for a loaded
// machine's scheduling.
DWORD WinmmGraceMs(HWAVEOUT) { return DeviceGraceMs; }

void WinmmFinish(HWAVEOUT device) {
  if (IsOurs(device)) Output->Finished = true;
}

// A wait on the caller's event keeps winmm fed until a unit comes back (or
// another signal arrives) or the time is up.
DWORD WinmmWaitForBuffer(HANDLE object, DWORD milliseconds) {
  if (Output == nullptr || object != Output->RingEvent || Output->FailCode != MMSYSERR_NOERROR) {
    return WaitForSingleObject(object, milliseconds);
  }
  const DWORD start = GetTickCount();
  for (;;) {
    Pump();
    if (WaitForSingleObject(object, NoWait) == WAIT_OBJECT_0) return WAIT_OBJECT_0;
    Flush();
    const DWORD left = Remaining(start, milliseconds);
    if (left == 0) return WAIT_TIMEOUT;
    const HANDLE either[] = {object, ChunkEvent};
    const DWORD woken = WaitForMultipleObjects(2, either, FALSE, left);
    if (woken == WAIT_OBJECT_0) return WAIT_OBJECT_0;
    if (woken != WAIT_OBJECT_0 + 1) return woken;
  }
}

// A sleep that keeps winmm fed while it lasts, and sends the tail once the
// caller has said that all is queued.
void WinmmSleep(DWORD milliseconds) {
  if (Output == nullptr || Output->FailCode != MMSYSERR_NOERROR) return Sleep(milliseconds);
  const DWORD start = GetTickCount();
  for (;;) {
    PumpAndFlush();
    SendTailIfDue();
    const DWORD left = Remaining(start, milliseconds);
    if (left == 0) return;
    WaitForSingleObject(ChunkEvent, left);
  }
}
