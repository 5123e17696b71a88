// A skip while the port still holds sound: the watch drops it, and counts
// only what was played. The keys come from a real terminal (a pseudo-terminal
// of the test's own) in a child process whose controlling terminal it is;
// the port is the recording one, holding its last samples unplayed as a
// device's queue does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "formats/cas_image.h"
#include "output/port_sink.h"
#include "play/play_watch.h"
#include "tape/tape_places.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "tests/fakes/recording_port.h"
#include "tests/images/cas_bytes.h"

namespace {

constexpr uint32_t Rate = 9600;
// What the port holds unplayed: a device's half second.
constexpr uint64_t QueueSamples = Rate / 2;
// The key is typed before this write: well into the first file's lead-in
// (2.5 s of sound), with more than the queue written.
constexpr uint32_t KeyBeforeWrite = 20;
// Longer than the watch's tick (a tenth of a second), which reads the keys:
// the render goes faster than real time, and would end before one.
constexpr std::chrono::milliseconds OverATick{150};
constexpr int StepLimitMs = 5000;
constexpr char Ready = 'r';
const std::string RightArrow = "\x1b[C";

// What the child found, sent back whole.
struct SkipReport {
  bool keys;             // the terminal gave keys
  uint32_t discards;     // the port's
  uint64_t discarded;    // samples it dropped
  uint64_t cut;          // the played position at the drop
  uint32_t fileAtCut;    // the view at the cut: the file heard
  uint64_t playedAtCut;  // and its place on the tape
  uint32_t fileBefore;   // the view at the last sample played before the cut
  uint64_t playedBefore;
  uint64_t leadInStart;  // where file 2's lead-in starts on the tape
  bool tailAsFromThere;  // what was played after the cut is a play from that lead-in
  bool whole;            // the play went to the tape's end
};

bool AwaitReadable(int descriptor, int limitMs) {
  pollfd wanted{descriptor, POLLIN, 0};
  return poll(&wanted, 1, limitMs) == 1;
}

// The samples of a play from the piece on, with its counted start.
std::vector<uint8_t> PlayFrom(const Tape& tape, SignalSettings settings, size_t piece,
                              const PieceStart& start) {
  ResetPortRecord();
  const std::unique_ptr<SoundPort> port = MakeSoundPort("");
  std::string error;
  port->Open(Rate, true, error);
  PlayerControl control;
  TapeRenderer renderer(settings, control);
  PortSink sink(*port);
  renderer.Play(tape, sink, piece, start);
  sink.Flush();
  return Recorded.samples;
}

// The child: takes the terminal as its own, starts the keys (in the watch)
// and plays the tape; before one write it says so and waits for the key to
// be typed, and for the watch's next tick, which reads it.
[[noreturn]] void PlayInChild(const char* terminal, int report) {
  setsid();
  const int own = open(terminal, O_RDWR);
  const int none = open("/dev/null", O_WRONLY);
  if (own < 0 || none < 0 || dup2(own, STDIN_FILENO) != STDIN_FILENO ||
      dup2(none, STDERR_FILENO) != STDERR_FILENO) {
    _exit(1);
  }
  const Tape tape = LayOutCasImage(ThreeFileCasImage(), DefaultFilePauseMs).tape;
  SignalSettings settings;
  settings.rate = Rate;
  ResetPortRecord();
  SkipReport found{};
  std::vector<uint8_t> played;
  const size_t leadIn = LeadInPieces(tape)[1];
  PieceStart leadInStart;
  {
    const std::unique_ptr<SoundPort> port = MakeSoundPort("");
    std::string error;
    if (!port->Open(Rate, true, error)) _exit(1);
    PlayerControl control;
    TapeRenderer renderer(settings, control);
    PortSink sink(*port);
    PlayWatch watch(tape, settings, renderer, control, *port, sink);
    found.keys = control.keysAvailable;
    Recorded.unplayed = QueueSamples;
    uint32_t writes = 0;
    Recorded.beforeWrite = [report, &writes](PortRecord&) {
      if (++writes != KeyBeforeWrite) return;
      const char started = Ready;
      if (write(report, &started, 1) != 1 || !AwaitReadable(STDIN_FILENO, StepLimitMs)) _exit(1);
      std::this_thread::sleep_for(OverATick);
    };
    found.whole = renderer.Play(tape, sink, 0, {}) && sink.Flush();
    found.discards = Recorded.discards;
    found.discarded = Recorded.discarded;
    found.cut = Recorded.discardedAt;
    const ProgressView atCut = watch.ViewAtPlayed(found.cut);
    const ProgressView before = watch.ViewAtPort(found.cut - 1);
    found.fileAtCut = atCut.file;
    found.playedAtCut = atCut.played;
    found.fileBefore = before.file;
    found.playedBefore = before.played;
    leadInStart = watch.StartOf(leadIn);
    found.leadInStart = leadInStart.sample;
    watch.End(found.whole);
    played = Recorded.samples;
  }
  const std::vector<uint8_t> reference = PlayFrom(tape, settings, leadIn, leadInStart);
  found.tailAsFromThere =
      found.cut <= played.size() &&
      std::vector<uint8_t>(played.begin() + static_cast<std::ptrdiff_t>(found.cut), played.end()) ==
          reference;
  if (write(report, &found, sizeof found) != sizeof found) _exit(1);
  _exit(0);
}

TEST(PlayWatchSkip, DropsWhatThePortHoldsAndCountsOnlyWhatWasPlayed) {
  const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(grantpt(terminal), 0);
  ASSERT_EQ(unlockpt(terminal), 0);
  const std::string name = ptsname(terminal);
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(report[0]);
    PlayInChild(name.c_str(), report[1]);
  }
  close(report[1]);
  char mark = 0;
  const bool started = AwaitReadable(report[0], StepLimitMs) && read(report[0], &mark, 1) == 1;
  EXPECT_TRUE(started) << "the child did not take the terminal";
  if (started) {
    ASSERT_EQ(write(terminal, RightArrow.data(), RightArrow.size()),
              static_cast<ssize_t>(RightArrow.size()));
  }
  SkipReport found{};
  const bool reported = started && AwaitReadable(report[0], StepLimitMs * 4) &&
                        read(report[0], &found, sizeof found) == sizeof found;
  if (!reported) kill(child, SIGKILL);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(report[0]);
  close(terminal);
  ASSERT_TRUE(reported) << "the child stopped";
  ASSERT_TRUE(found.keys);
  EXPECT_TRUE(found.whole);
  // One skip, one drop of all the port held: the queue was full, more than
  // it had been written by the first tick.
  EXPECT_EQ(found.discards, 1u);
  EXPECT_EQ(found.discarded, QueueSamples);
  EXPECT_GT(found.cut, 0u);
  // The last sample played before the cut is file 1's, at its own place
  // (no pause before it); what the port plays from the cut on is file 2's
  // lead-in from its start.
  EXPECT_EQ(found.fileBefore, 0u);
  EXPECT_EQ(found.playedBefore, found.cut - 1);
  EXPECT_EQ(found.fileAtCut, 1u);
  EXPECT_EQ(found.playedAtCut, found.leadInStart);
  EXPECT_GT(found.leadInStart, found.cut);
  // What followed the cut is file 2's lead-in and the rest of the tape, as
  // a play from there makes it: the dropped samples left no trace.
  EXPECT_TRUE(found.tailAsFromThere);
}

}  // namespace
