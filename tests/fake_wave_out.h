#pragma once
// A scripted stand-in for every call of output/wave_port.h: the wave-out
// device, the event, the waits, the clock and the memory blocks. It records
// each call in order and checks the arguments the device code must pass
// (a wrong one is a test failure).
//
// The program has one thread, so the device acts only when the program waits
// or sleeps (through onWait and onSleep) or when a test makes it act. Time is
// virtual: GetTickCount moves on only by the time waited or slept.
//
// Usage: call ResetAudioState() before and after each test; script the
// fields below; run the code; read calls and written.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "output/wave_port.h"

enum class FakeCall {
  CreateEvent, Open, ErrorText, Prepare, Write, Unprepare, Pause, Restart,
  Position, Reset, Close, Wait, Sleep, Alloc, Lock, Unlock, Free
};

struct FakeCallRecord {
  FakeCall kind;
  const WAVEHDR* header;  // Prepare, Write, Unprepare: the header passed
  // Open: the rate tried; ErrorText: the code; Prepare, Write, Unprepare: the
  // header's dwBufferLength; Position: the byte count reported; Wait, Sleep:
  // the milliseconds asked; Alloc: the bytes asked; Lock, Unlock, Free: the
  // block's number (its Alloc's position among the Allocs, from 0).
  uint32_t value;
  DWORD flags;  // Open: the flags passed
};

struct FakeRefusal {
  MMRESULT code;
  std::string text;  // what waveOutGetErrorTextA gives for code
};

struct FakeBlock;

struct FakeWaveOut {
  // --- What happened ---
  std::vector<FakeCallRecord> calls;
  // The bytes of every buffer accepted by waveOutWrite, in the order written.
  std::vector<std::vector<uint8_t>> written;

  // --- Script ---
  std::map<uint32_t, FakeRefusal> refusedRates;  // waveOutOpen refuses these
  // Rates the device would only take converted: refused, with the code and
  // text of InexactRefusal, when WAVE_FORMAT_DIRECT is asked for.
  std::set<uint32_t> inexactRates;
  std::map<uint32_t, MMRESULT> failedPrepares;   // by Prepare number, from 0
  std::map<uint32_t, MMRESULT> failedWrites;     // by Write number, from 0
  std::set<uint32_t> failedAllocs;               // these Allocs give null
  std::set<uint32_t> failedLocks;                // these Locks give null
  bool signalOnOpen = false;  // the open leaves a stale signal, as winmm's does
  // The position trails the samples of finished buffers by this much.
  uint32_t positionLag = 0;
  MMRESULT positionResult = MMSYSERR_NOERROR;
  UINT positionType = TIME_BYTES;  // the time format the device answers in
  // What WaveOutCheck answers, and the gap's byte count it gives with
  // WaveOutRanDry.
  WaveOutHealth health = WaveOutPlaying;
  uint64_t gapSamples = 0;
  DWORD graceMs = 1000;  // what WaveOutGraceMs answers
  // The device's work while the program waits with no signal pending, and
  // while it sleeps. Defaults: finish the oldest queued buffer; finish all.
  std::function<void(DWORD milliseconds)> onWait;
  std::function<void(DWORD milliseconds)> onSleep;

  // --- Device state ---
  bool open = false;
  bool paused = false;     // a paused device finishes nothing
  bool signalled = false;  // the event
  std::deque<WAVEHDR*> queue;  // queued, oldest first
  uint64_t playedSamples = 0;  // of finished buffers; the position counts these
  DWORD clock = 0;             // GetTickCount
  uint32_t openRate = 0;       // the rate of the open
  uint64_t playBudget = 0;     // samples PlayFor has played of the oldest

  // --- Device actions, for hooks and tests ---
  bool FinishOldest();  // sets WHDR_DONE, then signals; false if paused or none
  void FinishAll();
  // Plays in real time at the opened rate: finishes the buffers that this
  // much time completes, carrying a partly played one to the next call.
  void PlayFor(DWORD milliseconds);
  void Signal();  // a signal for no buffer (a stale one)
  void Stop();    // from now on waits and sleeps finish nothing

  FakeWaveOut();  // the default hooks
  size_t Count(FakeCall kind) const;
  std::vector<FakeCall> Kinds() const;  // the kinds of calls, in order
  void Reset();

  std::vector<std::unique_ptr<FakeBlock>> blocks;  // GlobalAlloc's, by number
  uint32_t prepares = 0, writes = 0, locks = 0;
  uint32_t waitsAndSleeps = 0;  // a bound on them stops a test that hangs
  uint32_t checks = 0;          // WaveOutCheck calls (kept out of calls)
  uint32_t finishes = 0;        // WaveOutFinish calls (kept out of calls)
  uint32_t writesAtFinish = 0;  // the writes made before the first of them
};

// What the fake's open gives for a rate in inexactRates asked for exactly.
constexpr MMRESULT InexactRefusal = 32;

// Never destroyed, so that slots freed at the end of the process still find it.
extern FakeWaveOut& Fake;

// Back to the start of a process: Fake.Reset().
// A ring over the fake is released before (its blocks are the fake's).
void ResetAudioState();

// A test on the fake: every one starts and ends with a fresh process's audio
// state.
class FakeAudioTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};
