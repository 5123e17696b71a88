// winmm gives a buffer back only once it has been played, so the ring's 32
// one-unit buffers alone would be all the sound ahead of the speaker: about
// 35 ms at 9600 baud, which a loaded machine lets run dry. This layer copies
// each unit into chunks of its own, keeps about 200 ms of them queued in
// winmm, and calls a unit done as soon as it is copied. It runs on the
// program's single thread: the moving happens inside the ring's calls, waits
// and sleeps, which is where the ring spends its time.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

#include "output/win32/deep_wave_out.h"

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
// Silence in 8-bit samples, which are unsigned, and in wider ones.
constexpr char SilenceU8 = static_cast<char>(0x80);
constexpr char SilenceSigned = 0;
constexpr WORD BitsOfU8 = 8;

struct Chunk {
  WAVEHDR Header;
  std::vector<char> Samples;
  bool Queued;  // handed to winmm (prepared with its length) and not yet seen back
};

struct DeepOutput {
  HWAVEOUT Device;
  HANDLE RingEvent;  // the caller's, signalled after each unit it gets back
  Chunk Chunks[ChunkCount];
  Chunk Tail;  // silence, sent after the last sound (see TailMs)
  DWORD ChunkBytes;
  DWORD TailPlayedBytes;  // TailPlayedMs in the device's format
  std::deque<WAVEHDR*> Pending;  // the caller's units not yet wholly copied, oldest first
  DWORD FrontCopied;             // bytes of the oldest already copied
  Chunk* Filling;                // the chunk being filled, or none
  DWORD FillingSince;            // when its first sample came
  DWORD ReturnedBytes;           // in the chunks winmm has given back; wraps as its position does
  bool RestartDue;               // restarted by the caller, still held by the layer
  bool SentSinceReset;           // some sound has gone to winmm since the open or reset
  bool TailSent;                 // the tail has followed it
  MMRESULT FailCode;             // nonzero once a winmm call has failed
};

// One device at a time is all a run opens.
DeepOutput* Output = nullptr;

// winmm signals it for every chunk it gives back. Made once: a run tries
// several rates, and it lasts as long as the process.
HANDLE ChunkEvent = nullptr;

bool IsOurs(HWAVEOUT device) { return Output != nullptr && Output->Device == device; }

// winmm writes the flags from its own thread; read them anew each time.
DWORD ReadFlags(const WAVEHDR& header) {
  const volatile DWORD& flags = header.dwFlags;
  return flags;
}

// A failed winmm call ends the device: the layer's calls fail from then on.
MMRESULT Check(MMRESULT result) {
  if (result != MMSYSERR_NOERROR && Output->FailCode == MMSYSERR_NOERROR) Output->FailCode = result;
  return result;
}

bool TakeBack(Chunk& chunk) {
  if (!chunk.Queued || (ReadFlags(chunk.Header) & WHDR_DONE) == 0) return false;
  chunk.Queued = false;
  Check(waveOutUnprepareHeader(Output->Device, &chunk.Header, sizeof(WAVEHDR)));
  return true;
}

// Takes back the chunks that winmm has finished and counts the caller's
// samples among them; the tail is the layer's own.
void Reclaim() {
  for (Chunk& chunk : Output->Chunks) {
    if (TakeBack(chunk)) Output->ReturnedBytes += chunk.Header.dwBufferLength;
  }
  TakeBack(Output->Tail);
}

Chunk* FreeChunk() {
  for (Chunk& chunk : Output->Chunks) {
    if (!chunk.Queued) return &chunk;
  }
  return nullptr;
}

// Prepared anew for each use: winmm takes the length at the preparation.
void Send(Chunk* chunk) {
  if (Check(waveOutPrepareHeader(Output->Device, &chunk->Header, sizeof(WAVEHDR))) !=
      MMSYSERR_NOERROR) {
    return;
  }
  if (Check(waveOutWrite(Output->Device, &chunk->Header, sizeof(WAVEHDR))) == MMSYSERR_NOERROR) {
    chunk->Queued = true;
    Output->SentSinceReset = true;
  } else {
    waveOutUnprepareHeader(Output->Device, &chunk->Header, sizeof(WAVEHDR));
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
  Check(waveOutRestart(Output->Device));
}

// Done first, signal after: a waiter that wakes always finds the flag set.
void MarkDone(WAVEHDR* header) {
  header->dwFlags |= WHDR_DONE;
  SetEvent(Output->RingEvent);
}

// Copies the pending units into free chunks as far as they go, sending each
// chunk that fills and finishing each unit wholly copied, in queue order.
void Pump() {
  if (Output->FailCode != MMSYSERR_NOERROR) return;
  Reclaim();
  while (!Output->Pending.empty()) {
    WAVEHDR* header = Output->Pending.front();
    const DWORD left = header->dwBufferLength - Output->FrontCopied;
    if (left == 0) {
      Output->Pending.pop_front();
      Output->FrontCopied = 0;
      MarkDone(header);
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
    std::memcpy(chunk.lpData + chunk.dwBufferLength, header->lpData + Output->FrontCopied, copied);
    chunk.dwBufferLength += copied;
    Output->FrontCopied += copied;
    if (chunk.dwBufferLength == Output->ChunkBytes) {
      SendFilling();
      if (Output->FailCode != MMSYSERR_NOERROR) return;
    }
  }
  // A chunk left filling for its own play time would be missed by now.
  if (Output->Filling != nullptr && GetTickCount() - Output->FillingSince >= ChunkMs) SendFilling();
  if (Output->FailCode == MMSYSERR_NOERROR && Output->RestartDue && FreeChunk() == nullptr) Restart();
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
  for (WAVEHDR* header : Output->Pending) MarkDone(header);
  Output->Pending.clear();
  Output->FrontCopied = 0;
  Output->Filling = nullptr;
  auto giveBack = [](Chunk& chunk) {
    if (chunk.Queued) waveOutUnprepareHeader(Output->Device, &chunk.Header, sizeof(WAVEHDR));
    chunk.Queued = false;
  };
  for (Chunk& chunk : Output->Chunks) giveBack(chunk);
  giveBack(Output->Tail);
  Output->RestartDue = false;
  Output->SentSinceReset = false;
  Output->TailSent = false;
  // winmm counts its position from the reset on.
  Output->ReturnedBytes = 0;
}

// Once all the caller's sound has been copied and sent, and only once.
void SendTailIfDue() {
  if (Output->FailCode != MMSYSERR_NOERROR || !Output->SentSinceReset || Output->TailSent ||
      !Output->Pending.empty() || Output->Filling != nullptr) {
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
    if (Check(waveOutGetPosition(Output->Device, &position, sizeof(MMTIME))) != MMSYSERR_NOERROR ||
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

MMRESULT DeepWaveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format,
                         DWORD_PTR callback, DWORD_PTR instance, DWORD flags) {
  if (Output != nullptr) return MMSYSERR_ALLOCATED;
  if (ChunkEvent == nullptr) ChunkEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  HWAVEOUT opened = nullptr;
  const MMRESULT result = waveOutOpen(&opened, deviceId, format,
                                      reinterpret_cast<DWORD_PTR>(ChunkEvent), instance, CALLBACK_EVENT);
  if (result != MMSYSERR_NOERROR) return result;
  Output = new DeepOutput{};
  Output->Device = opened;
  Output->RingEvent = (flags & CALLBACK_TYPEMASK) == CALLBACK_EVENT
                          ? reinterpret_cast<HANDLE>(callback)
                          : nullptr;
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
  Output->Tail.Samples.assign(bytesOf(TailMs),
                              format->wBitsPerSample == BitsOfU8 ? SilenceU8 : SilenceSigned);
  Output->Tail.Header.lpData = Output->Tail.Samples.data();
  Output->Tail.Header.dwBufferLength = static_cast<DWORD>(Output->Tail.Samples.size());
  *device = opened;
  return MMSYSERR_NOERROR;
}

MMRESULT DeepWaveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  if (Output->FailCode != MMSYSERR_NOERROR) return Output->FailCode;
  header->dwFlags |= WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT DeepWaveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  if (Output->FailCode != MMSYSERR_NOERROR) return Output->FailCode;
  if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
  header->dwFlags &= ~WHDR_DONE;
  Output->Pending.push_back(header);
  Pump();
  return MMSYSERR_NOERROR;
}

MMRESULT DeepWaveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  if (std::find(Output->Pending.begin(), Output->Pending.end(), header) != Output->Pending.end()) {
    return WAVERR_STILLPLAYING;
  }
  header->dwFlags &= ~WHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT DeepWaveOutPause(HWAVEOUT device) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  if (Output->FailCode != MMSYSERR_NOERROR) return Output->FailCode;
  Output->RestartDue = false;
  return Check(waveOutPause(device));
}

MMRESULT DeepWaveOutRestart(HWAVEOUT device) {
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
MMRESULT DeepWaveOutGetPosition(HWAVEOUT device, MMTIME* position, UINT size) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  PumpAndFlush();
  if (Output->FailCode != MMSYSERR_NOERROR) return Output->FailCode;
  const MMRESULT result = Check(waveOutGetPosition(device, position, size));
  if (result != MMSYSERR_NOERROR || position->wType != TIME_BYTES) return result;
  // Both counts wrap at 32 bits; their difference is still exact.
  if (static_cast<int32_t>(position->u.cb - Output->ReturnedBytes) > 0) {
    position->u.cb = Output->ReturnedBytes;
  }
  return result;
}

MMRESULT DeepWaveOutReset(HWAVEOUT device) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  if (Output->TailSent) WaitForTail();
  const MMRESULT result = waveOutReset(device);
  GiveBackAll();
  return result;
}

MMRESULT DeepWaveOutClose(HWAVEOUT device) {
  if (!IsOurs(device)) return MMSYSERR_INVALHANDLE;
  const MMRESULT result = waveOutClose(device);
  // Still playing: winmm keeps the chunks, so their memory must stay.
  if (result == MMSYSERR_NOERROR) ForgetOutput();
  return result;
}

// A wait on the caller's event keeps winmm fed until a unit comes back (or
// another signal arrives) or the time is up.
DWORD DeepWaitForSingleObject(HANDLE object, DWORD milliseconds) {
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

// A sleep that keeps winmm fed while it lasts. The caller sleeps only once
// all its sound is queued (its drain, and the progress line's watch of the
// play-out before it): what it has queued is the end, and the tail follows.
void DeepSleep(DWORD milliseconds) {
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
