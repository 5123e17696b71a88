// Drives the Linux wave-out layer the way the buffer ring does, against
// whatever ALSA's "default" is at the time, so that a script can compare
// what reached the sound server (or a file) with what was meant to.
//
//   alsa_layer_check play EXPECTED    plays a known stream at 48000 Hz and
//                                     writes that stream to EXPECTED; the
//                                     layer must see no gap in it. Once in
//                                     the middle its queue runs empty and the
//                                     position is asked for, as the progress
//                                     line does: the stream must play on
//   alsa_layer_check refuse           every rate must be refused; prints one
//                                     line "RATE: TEXT" per rate
//   alsa_layer_check until-failure    plays until the device fails, which
//                                     must then show within a bounded time,
//                                     and as a lost device, not a gap
//
// Exit status 0 when every check held, 1 when one did not (the reason on
// standard error), 2 for a bad command line.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "output/posix_wave_types.h"
#include "output/wave_check.h"

namespace {

constexpr uint32_t Rate = 48000;
constexpr uint32_t RingSlots = 32;       // as the program's ring
constexpr uint32_t SlotBytes = 7326;     // as the program's slots
constexpr uint32_t MillisecondsPerSecond = 1000;

// Buffer lengths, repeated: empty ones, one sample, a 1200-baud byte (440),
// odd sizes, and a full slot, so joins show wherever they fall.
constexpr uint32_t BufferLengths[] = {0, 1, 440, 37, 3520, 440, 7326, 2, 440, 1100, 0, 880};
constexpr uint32_t PlayCycles = 6;         // 72 buffers: the ring goes round twice
constexpr uint32_t FailureCycles = 150;    // ~44 s: far longer than the server is left running

// A buffer the device keeps longer than this has been lost, not delayed (a
// sound server that renders ahead holds one back up to 2.5 s).
constexpr DWORD BufferStallMs = 3000;
// While waiting for a buffer, the device's health is asked this often.
constexpr DWORD HealthCheckMs = 250;
// The end may lag the last write by ALSA's buffer and the server's latency.
constexpr DWORD EndAllowanceMs = 3000;
// The ring's drain polls this often.
constexpr DWORD DrainPollMs = 100;
// Where the queue is let run empty: after this many buffers, well past the
// start, with more to come.
constexpr uint32_t StallAfterBuffers = 40;
// How long the queue may take to run empty there: ALSA's buffer takes it
// all at once, and a sink that renders ahead (up to 2 s) may hold it back.
constexpr DWORD QueueEmptyLimitMs = 3000;

// Pseudo-random samples that are never silence (0x80) nor 0x00, so that a
// gap or a lost sample cannot pass for signal.
std::vector<uint8_t> MakeStream(uint32_t cycles) {
  std::vector<uint8_t> stream;
  uint32_t state = 12345;
  for (uint32_t c = 0; c < cycles; ++c)
    for (uint32_t length : BufferLengths)
      for (uint32_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        uint32_t value = 1 + (state >> 16) % 254;  // 1 .. 254
        stream.push_back(static_cast<uint8_t>(value >= 0x80 ? value + 1 : value));
      }
  return stream;
}

WAVEFORMATEX FormatFor(uint32_t rate) {
  return WAVEFORMATEX{WAVE_FORMAT_PCM, 1, rate, rate, 1, 8, 0};
}

void PrintDeviceError(const char* what, MMRESULT code) {
  char text[MAXERRORLENGTH];
  waveOutGetErrorTextA(code, text, MAXERRORLENGTH);
  std::fprintf(stderr, "%s: %u %s\n", what, code, text);
}

struct Slot {
  WAVEHDR Header;
  HGLOBAL Memory;
};

struct Player {
  HWAVEOUT Device = nullptr;
  HANDLE Event = nullptr;
  Slot Slots[RingSlots] = {};
  uint32_t QueuedWhilePausedChecks = 0;
  MMRESULT Failure = 0;  // the device's code once it has failed
};

// Waits for a queued header as the ring does, but with a bound, and asks
// the position between waits so that a failed device shows promptly.
bool AwaitDone(Player& player, WAVEHDR& header) {
  DWORD start = GetTickCount();
  while ((header.dwFlags & WHDR_DONE) == 0) {
    if (WaitForSingleObject(player.Event, HealthCheckMs) == WAIT_OBJECT_0) continue;
    MMTIME position{TIME_BYTES, {0}};
    player.Failure = waveOutGetPosition(player.Device, &position, sizeof(MMTIME));
    if (player.Failure != 0 || GetTickCount() - start > BufferStallMs) return false;
  }
  return true;
}

bool AnyQueued(const Player& player) {
  for (const Slot& slot : player.Slots)
    if ((slot.Header.dwFlags & WHDR_PREPARED) != 0 && (slot.Header.dwFlags & WHDR_DONE) == 0)
      return true;
  return false;
}

// As the ring when the program fell behind for a moment: every buffer is
// done (in ALSA's buffer, which still plays), and the progress line asks the
// position before the next one comes. A layer that took the empty queue for
// the end would drain the stream here and put silence into it.
bool RunQueueEmpty(Player& player) {
  const DWORD start = GetTickCount();
  while (AnyQueued(player)) {
    if (GetTickCount() - start > QueueEmptyLimitMs) {
      std::fprintf(stderr, "the queue did not run empty\n");
      return false;
    }
    Sleep(1);
  }
  MMTIME position{TIME_BYTES, {0}};
  player.Failure = waveOutGetPosition(player.Device, &position, sizeof(MMTIME));
  return player.Failure == 0;
}

// Plays the stream as 32 rotating buffers; false when the device failed or
// stalled (Failure then holds its code, or 0 for a stall). With stall, the
// queue runs empty once in the middle (RunQueueEmpty).
bool QueueStream(Player& player, const std::vector<uint8_t>& stream, uint32_t cycles,
                 bool stall) {
  waveOutPause(player.Device);  // held until the ring is full
  size_t offset = 0;
  uint32_t index = 0;
  for (uint32_t c = 0; c < cycles; ++c)
    for (uint32_t length : BufferLengths) {
      Slot& slot = player.Slots[index % RingSlots];
      if ((slot.Header.dwFlags & WHDR_PREPARED) != 0) {
        if (!AwaitDone(player, slot.Header)) return false;
        waveOutUnprepareHeader(player.Device, &slot.Header, sizeof(WAVEHDR));
      }
      std::memcpy(slot.Header.lpData, stream.data() + offset, length);
      offset += length;
      slot.Header.dwBufferLength = length;
      waveOutPrepareHeader(player.Device, &slot.Header, sizeof(WAVEHDR));
      MMRESULT result = waveOutWrite(player.Device, &slot.Header, sizeof(WAVEHDR));
      if (result != 0) {
        player.Failure = result;
        return false;
      }
      if (index < RingSlots && (slot.Header.dwFlags & WHDR_DONE) == 0) {
        // Paused: what does not fit in ALSA's buffer stays queued (a sink
        // that swallows everything, like the file plugin's, takes it all).
        if (waveOutUnprepareHeader(player.Device, &slot.Header, sizeof(WAVEHDR)) == 0) {
          std::fprintf(stderr, "a queued buffer could be unprepared\n");
          return false;
        }
        ++player.QueuedWhilePausedChecks;
      }
      if (++index == RingSlots) waveOutRestart(player.Device);
      if (stall && index == StallAfterBuffers && !RunQueueEmpty(player)) return false;
    }
  WaveOutFinish(player.Device);
  return true;
}

// As the ring's drain: until no buffer is queued any more.
bool AwaitAllDone(Player& player) {
  DWORD start = GetTickCount();
  for (;;) {
    Sleep(DrainPollMs);
    if (!AnyQueued(player)) return true;
    if (GetTickCount() - start > EndAllowanceMs) return false;
  }
}

// Until the played position reaches the total; it must never go back or past.
bool AwaitPosition(Player& player, DWORD total) {
  DWORD start = GetTickCount();
  DWORD last = 0;
  for (;;) {
    MMTIME position{TIME_BYTES, {0}};
    MMRESULT result = waveOutGetPosition(player.Device, &position, sizeof(MMTIME));
    if (result != 0) {
      player.Failure = result;
      return false;
    }
    if (position.wType != TIME_BYTES || position.u.cb < last || position.u.cb > total) {
      std::fprintf(stderr, "bad position %u after %u (total %u)\n", position.u.cb, last, total);
      return false;
    }
    last = position.u.cb;
    if (last == total) return true;
    if (GetTickCount() - start > EndAllowanceMs) {
      std::fprintf(stderr, "position stuck at %u of %u\n", last, total);
      return false;
    }
    Sleep(DrainPollMs);
  }
}

bool OpenPlayer(Player& player) {
  player.Event = CreateEventA(nullptr, 0, 0, nullptr);
  WAVEFORMATEX format = FormatFor(Rate);
  MMRESULT result = waveOutOpen(&player.Device, WAVE_MAPPER, &format,
                                reinterpret_cast<DWORD_PTR>(player.Event), 0, CALLBACK_EVENT);
  if (result != 0) {
    PrintDeviceError("open at 48000 refused", result);
    return false;
  }
  for (Slot& slot : player.Slots) {
    slot.Memory = GlobalAlloc(GMEM_MOVEABLE, SlotBytes);
    slot.Header.lpData = static_cast<char*>(GlobalLock(slot.Memory));
    slot.Header.dwLoops = 1;
  }
  return true;
}

void ClosePlayer(Player& player) {
  waveOutReset(player.Device);
  waveOutClose(player.Device);
  for (Slot& slot : player.Slots) {
    GlobalUnlock(slot.Memory);
    GlobalFree(slot.Memory);
  }
}

int Play(const char* expectedPath) {
  std::vector<uint8_t> stream = MakeStream(PlayCycles);
  Player player;
  if (!OpenPlayer(player)) return 1;
  DWORD start = GetTickCount();
  bool played = QueueStream(player, stream, PlayCycles, true) && AwaitAllDone(player) &&
                AwaitPosition(player, static_cast<DWORD>(stream.size()));
  DWORD elapsed = GetTickCount() - start;
  uint64_t gapSamples = 0;
  const WaveOutHealth health = WaveOutCheck(player.Device, &gapSamples);
  ClosePlayer(player);
  if (health != WaveOutPlaying) {
    std::fprintf(stderr, "the layer reports %s\n", health == WaveOutRanDry ? "a gap" : "a lost device");
    return 1;
  }
  if (!played) {
    if (player.Failure != 0) PrintDeviceError("device failed", player.Failure);
    std::fprintf(stderr, "the stream was not played to its end\n");
    return 1;
  }
  std::FILE* out = std::fopen(expectedPath, "wb");
  if (out == nullptr || std::fwrite(stream.data(), 1, stream.size(), out) != stream.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "cannot write %s\n", expectedPath);
    return 1;
  }
  std::printf("samples=%zu stream_ms=%zu elapsed_ms=%u queued_while_paused=%u\n", stream.size(),
              stream.size() * MillisecondsPerSecond / Rate, elapsed,
              player.QueuedWhilePausedChecks);
  return 0;
}

int Refuse() {
  constexpr uint32_t Rates[] = {48000, 44100, 32000, 16000, 8000};
  HANDLE event = CreateEventA(nullptr, 0, 0, nullptr);
  int status = 0;
  for (uint32_t rate : Rates) {
    WAVEFORMATEX format = FormatFor(rate);
    HWAVEOUT device = nullptr;
    MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format,
                                  reinterpret_cast<DWORD_PTR>(event), 0, CALLBACK_EVENT);
    char text[MAXERRORLENGTH];
    waveOutGetErrorTextA(result, text, MAXERRORLENGTH);
    std::printf("%u: %s\n", rate, text);
    if (result == 0) {
      waveOutClose(device);
      status = 1;
    }
  }
  return status;
}

// The failure must show as a refused write, a failed position or a buffer
// that is not finished; the script times how long that takes.
int UntilFailure() {
  std::vector<uint8_t> stream = MakeStream(FailureCycles);
  Player player;
  if (!OpenPlayer(player)) return 1;
  std::printf("playing\n");
  std::fflush(stdout);
  bool played = QueueStream(player, stream, FailureCycles, false) && AwaitAllDone(player) &&
                AwaitPosition(player, static_cast<DWORD>(stream.size()));
  uint64_t gapSamples = 0;
  const WaveOutHealth health = WaveOutCheck(player.Device, &gapSamples);
  ClosePlayer(player);
  if (played) {
    std::fprintf(stderr, "the device never failed\n");
    return 1;
  }
  if (health == WaveOutRanDry) {
    std::fprintf(stderr, "a lost server taken for a gap at sample %llu\n",
                 static_cast<unsigned long long>(gapSamples));
    return 1;
  }
  char text[MAXERRORLENGTH] = "stalled";
  if (player.Failure != 0) waveOutGetErrorTextA(player.Failure, text, MAXERRORLENGTH);
  std::printf("failed: %s\n", text);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "play") == 0) return Play(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "refuse") == 0) return Refuse();
  if (argc == 2 && std::strcmp(argv[1], "until-failure") == 0) return UntilFailure();
  std::fprintf(stderr, "usage: alsa_layer_check play EXPECTED | refuse | until-failure\n");
  return 2;
}
