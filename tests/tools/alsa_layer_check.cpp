// Drives the ALSA sound port the way a run does, against whatever ALSA's
// "default" is at the time, so that a script can compare what reached the
// sound server (or a file) with what was meant to.
//
//   alsa_layer_check play EXPECTED    plays a known stream at 48000 Hz and
//                                     writes that stream to EXPECTED; the
//                                     port must see no gap in it. Once in
//                                     the middle nothing is written for a
//                                     while and the position is asked for,
//                                     as the progress line does: the stream
//                                     must play on
//   alsa_layer_check discard EXPECTED the first half of that stream, its
//                                     queue dropped while it plays, then
//                                     a while later the second half, which
//                                     it writes to EXPECTED: that must play
//                                     whole; the position must not move
//                                     at the drop, and end at what was
//                                     played
//   alsa_layer_check refuse           every rate must be refused; prints one
//                                     line "RATE: TEXT" per rate
//   alsa_layer_check until-failure    plays until the port fails, which
//                                     must then show within a bounded time,
//                                     and as a lost output, not a gap
//
// Exit status 0 when every check held, 1 when one did not (the reason on
// standard error), 2 for a bad command line.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "output/sound_port.h"

namespace {

constexpr uint32_t Rate = 48000;
constexpr uint64_t MillisecondsPerSecond = 1000;
constexpr bool Exact = true;
constexpr bool Converted = false;

// Write lengths, repeated: empty ones, one sample, a 1200-baud byte (440),
// odd sizes, and a large one, so joins show wherever they fall.
constexpr uint32_t WriteLengths[] = {0, 1, 440, 37, 3520, 440, 7326, 2, 440, 1100, 0, 880};
constexpr uint32_t PlayCycles = 6;       // 72 writes, ~3.4 s of sound
constexpr uint32_t FailureCycles = 150;  // ~44 s: far longer than the server is left running
// Where the writes pause: after this many, well past the start, with more
// to come; for less than ALSA holds, so that a port that plays on does not
// run dry.
constexpr uint32_t StallAfterWrites = 40;
constexpr uint32_t StallMs = 60;
constexpr uint32_t StallLooks = 3;
// How long the first half plays before its queue is dropped: less than
// ALSA holds.
constexpr uint32_t PlayBeforeDropMs = 200;
// How long after the drop the second half comes, as a run's next file comes
// once its first samples are made: longer than a server's quantum or two, so
// that a restarted stream that plays before it is started, counting its
// silence as played, shows as the second half's start missing.
constexpr uint32_t WriteAfterDropMs = 100;

uint64_t NowMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Pseudo-random samples that are never silence (0x80) nor 0x00, so that a
// gap or a lost sample cannot pass for signal.
std::vector<uint8_t> MakeStream(uint32_t cycles) {
  std::vector<uint8_t> stream;
  uint32_t state = 12345;
  for (uint32_t c = 0; c < cycles; ++c)
    for (uint32_t length : WriteLengths)
      for (uint32_t i = 0; i < length; ++i) {
        state = state * 1103515245u + 12345u;
        uint32_t value = 1 + (state >> 16) % 254;  // 1 .. 254
        stream.push_back(static_cast<uint8_t>(value >= 0x80 ? value + 1 : value));
      }
  return stream;
}

const char* StateName(PortState state) {
  switch (state) {
    case PortState::Playing:
      return "playing";
    case PortState::Gap:
      return "a gap";
    case PortState::Lost:
      return "a lost output";
  }
  return "?";
}

// A position that goes back, or past what was written, is wrong.
bool LookAtPosition(SoundPort& port, uint64_t written, uint64_t& last) {
  uint64_t position = 0;
  if (!port.PlayedPosition(position)) return false;
  if (position < last || position > written) {
    std::fprintf(stderr, "bad position %llu after %llu (written %llu)\n",
                 static_cast<unsigned long long>(position), static_cast<unsigned long long>(last),
                 static_cast<unsigned long long>(written));
    return false;
  }
  last = position;
  return true;
}

// Writes cycles of the stream from offset as a run does.
bool WriteCycles(SoundPort& port, const std::vector<uint8_t>& stream, uint32_t cycles, bool stall,
                 size_t& offset, uint64_t& last) {
  uint32_t index = 0;
  for (uint32_t c = 0; c < cycles; ++c)
    for (uint32_t length : WriteLengths) {
      if (!port.Write(stream.data() + offset, length)) return false;
      offset += length;
      if (stall && ++index == StallAfterWrites) {
        for (uint32_t look = 0; look < StallLooks; ++look) {
          std::this_thread::sleep_for(std::chrono::milliseconds(StallMs / StallLooks));
          if (!LookAtPosition(port, offset, last)) return false;
        }
      }
    }
  return true;
}

// Ends what was written and waits until it has been played.
bool EndStream(SoundPort& port, uint64_t written, uint64_t& last) {
  port.Finish();
  if (!port.Drain() || !LookAtPosition(port, written, last)) return false;
  if (last != written) {
    std::fprintf(stderr, "drained at %llu of %llu\n", static_cast<unsigned long long>(last),
                 static_cast<unsigned long long>(written));
    return false;
  }
  return true;
}

// Writes the stream as a run does, then ends it and waits for the end.
bool PlayStream(SoundPort& port, const std::vector<uint8_t>& stream, uint32_t cycles, bool stall) {
  size_t offset = 0;
  uint64_t last = 0;
  return WriteCycles(port, stream, cycles, stall, offset, last) && EndStream(port, offset, last);
}

bool OpenPort(SoundPort& port) {
  std::string error;
  if (port.Open(Rate, Exact, error)) return true;
  std::fprintf(stderr, "open at 48000 refused: %s\n", error.c_str());
  return false;
}

int Play(const char* expectedPath) {
  const std::vector<uint8_t> stream = MakeStream(PlayCycles);
  const std::unique_ptr<SoundPort> port = MakeSoundPort("");
  if (!OpenPort(*port)) return 1;
  const uint64_t start = NowMs();
  const bool played = PlayStream(*port, stream, PlayCycles, true);
  const uint64_t elapsed = NowMs() - start;
  const PortHealth health = port->Health();
  port->Abort();
  if (health.state != PortState::Playing) {
    std::fprintf(stderr, "the port reports %s\n", StateName(health.state));
    return 1;
  }
  if (!played) {
    std::fprintf(stderr, "the stream was not played to its end\n");
    return 1;
  }
  std::FILE* out = std::fopen(expectedPath, "wb");
  if (out == nullptr || std::fwrite(stream.data(), 1, stream.size(), out) != stream.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "cannot write %s\n", expectedPath);
    return 1;
  }
  std::printf("samples=%zu stream_ms=%llu elapsed_ms=%llu\n", stream.size(),
              static_cast<unsigned long long>(stream.size() * MillisecondsPerSecond / Rate),
              static_cast<unsigned long long>(elapsed));
  return 0;
}

bool WriteFile(const char* path, const uint8_t* samples, size_t count) {
  std::FILE* out = std::fopen(path, "wb");
  if (out == nullptr || std::fwrite(samples, 1, count, out) != count || std::fclose(out) != 0) {
    std::fprintf(stderr, "cannot write %s\n", path);
    return false;
  }
  return true;
}

// The first half is written at once, far ahead of the speaker, and has
// played a while when it is dropped: there is always some left to drop.
// The position after the drop counts only what was played, and the second
// half follows it a while later.
int Discard(const char* expectedPath) {
  const std::vector<uint8_t> stream = MakeStream(PlayCycles);
  const std::unique_ptr<SoundPort> port = MakeSoundPort("");
  if (!OpenPort(*port)) return 1;
  size_t offset = 0;
  uint64_t last = 0;
  if (!WriteCycles(*port, stream, PlayCycles / 2, false, offset, last)) return 1;
  const size_t half = offset;
  std::this_thread::sleep_for(std::chrono::milliseconds(PlayBeforeDropMs));
  if (!LookAtPosition(*port, half, last)) return 1;
  const uint64_t dropped = port->Discard();
  uint64_t atCut = 0;
  if (!port->PlayedPosition(atCut) || dropped == 0 || dropped > half || atCut < last ||
      atCut != half - dropped) {
    std::fprintf(stderr, "dropped %llu of %zu; position %llu before the drop, %llu after\n",
                 static_cast<unsigned long long>(dropped), half,
                 static_cast<unsigned long long>(last), static_cast<unsigned long long>(atCut));
    return 1;
  }
  // From here on the port counts the second half after what was played.
  std::this_thread::sleep_for(std::chrono::milliseconds(WriteAfterDropMs));
  size_t rest = half;
  uint64_t played = atCut;
  if (!WriteCycles(*port, stream, PlayCycles - PlayCycles / 2, false, rest, played) ||
      !EndStream(*port, atCut + (rest - half), played)) {
    std::fprintf(stderr, "the second half was not played to its end\n");
    return 1;
  }
  const PortHealth health = port->Health();
  port->Abort();
  if (health.state != PortState::Playing) {
    std::fprintf(stderr, "the port reports %s\n", StateName(health.state));
    return 1;
  }
  if (!WriteFile(expectedPath, stream.data() + half, rest - half)) return 1;
  std::printf("written=%zu dropped=%llu played=%llu\n", rest,
              static_cast<unsigned long long>(dropped), static_cast<unsigned long long>(played));
  return 0;
}

int Refuse() {
  constexpr uint32_t Rates[] = {48000, 44100, 32000, 16000, 8000};
  int status = 0;
  for (uint32_t rate : Rates) {
    const std::unique_ptr<SoundPort> port = MakeSoundPort("");
    std::string error;
    if (port->Open(rate, Converted, error)) {
      status = 1;
      error = "opened";
    }
    std::printf("%u: %s\n", rate, error.c_str());
  }
  return status;
}

// The failure must show as a refused write or an end not confirmed; the
// script times how long that takes.
int UntilFailure() {
  const std::vector<uint8_t> stream = MakeStream(FailureCycles);
  const std::unique_ptr<SoundPort> port = MakeSoundPort("");
  if (!OpenPort(*port)) return 1;
  std::printf("playing\n");
  std::fflush(stdout);
  const bool played = PlayStream(*port, stream, FailureCycles, false);
  const PortHealth health = port->Health();
  port->Abort();
  if (played) {
    std::fprintf(stderr, "the port never failed\n");
    return 1;
  }
  if (health.state == PortState::Gap) {
    std::fprintf(stderr, "a lost server taken for a gap at sample %llu\n",
                 static_cast<unsigned long long>(health.gapSample));
    return 1;
  }
  std::printf("failed: %s\n", StateName(health.state));
  return health.state == PortState::Lost ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "play") == 0) return Play(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "discard") == 0) return Discard(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "refuse") == 0) return Refuse();
  if (argc == 2 && std::strcmp(argv[1], "until-failure") == 0) return UntilFailure();
  std::fprintf(
      stderr,
      "usage: alsa_layer_check play EXPECTED | discard EXPECTED | refuse | until-failure\n");
  return 2;
}
