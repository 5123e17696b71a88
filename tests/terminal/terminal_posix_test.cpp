// The keys read from a real terminal (a pseudo-terminal of the test's own)
// in a child process whose controlling terminal it is, as a shell's
// foreground job: an escape sequence whose rest comes in a later read is
// one key of no meaning here, an Escape alone still stops.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "terminal/terminal.h"

namespace {

using Keys = std::vector<PlayKey>;
constexpr PlayKey S = PlayKey::Stop;

struct SplitCase {
  const char* what;
  std::string first;  // typed before the child reads
  std::string rest;   // typed a moment after its first read, if anything
  Keys keys;
};

// Less than the wait for a sequence's rest, as a slow link delivers it.
constexpr std::chrono::milliseconds RestAfter{10};
// How long the parent waits for the child at each step before giving up.
constexpr int StepLimitMs = 5000;
constexpr size_t KeyRoom = 8;
constexpr char Ready = 'r';

const SplitCase SplitCases[] = {
    {"an arrow (CSI A), its rest after the Escape", "\x1b", "[A", {}},
    {"F5 (CSI 15 ~), its rest after the bracket", "\x1b[", "15~", {}},
    {"F1 (SS3 P), its last byte after the O", "\x1bO", "P", {}},
    {"an Escape alone, nothing after it", "\x1b", "", {S}},
    {"an Escape, then q in the same read", "\x1bq", "", {S, S}},
};

bool AwaitReadable(int descriptor, int limitMs) {
  pollfd wanted{descriptor, POLLIN, 0};
  return poll(&wanted, 1, limitMs) == 1;
}

// The child: takes the terminal as its own, starts the keys, then for each
// case waits for the first bytes, says it is reading, and sends back the
// keys of one ReadKeys call.
[[noreturn]] void ReadInChild(const char* terminal, int report) {
  setsid();
  const int own = open(terminal, O_RDWR);
  if (own < 0 || dup2(own, STDIN_FILENO) != STDIN_FILENO || !StartKeys()) _exit(1);
  const char started = Ready;
  if (write(report, &started, 1) != 1) _exit(1);
  for (size_t i = 0; i < std::size(SplitCases); ++i) {
    if (!AwaitReadable(STDIN_FILENO, StepLimitMs)) _exit(1);
    if (write(report, &started, 1) != 1) _exit(1);
    PlayKey keys[KeyRoom];
    const uint8_t count = static_cast<uint8_t>(ReadKeys(keys, KeyRoom));
    if (write(report, &count, 1) != 1 || write(report, keys, count) != count) _exit(1);
  }
  EndKeys();
  _exit(0);
}

TEST(TerminalKeys, AnEscapeSequenceSplitBetweenReadsIsOneKey) {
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
    ReadInChild(name.c_str(), report[1]);
  }
  close(report[1]);
  auto next = [&](void* into, size_t size) {
    return AwaitReadable(report[0], StepLimitMs) &&
           read(report[0], into, size) == static_cast<ssize_t>(size);
  };
  char mark = 0;
  bool going = next(&mark, 1);
  EXPECT_TRUE(going) << "the child did not take the terminal";
  for (const SplitCase& c : SplitCases) {
    if (!going) break;
    ASSERT_EQ(write(terminal, c.first.data(), c.first.size()),
              static_cast<ssize_t>(c.first.size()));
    going = next(&mark, 1);
    if (going && !c.rest.empty()) {
      std::this_thread::sleep_for(RestAfter);
      ASSERT_EQ(write(terminal, c.rest.data(), c.rest.size()), static_cast<ssize_t>(c.rest.size()));
    }
    uint8_t count = 0;
    Keys keys(KeyRoom);
    going =
        going && next(&count, 1) && count <= KeyRoom && (count == 0 || next(keys.data(), count));
    keys.resize(count);
    EXPECT_TRUE(going) << c.what << ": the child stopped";
    EXPECT_EQ(keys, c.keys) << c.what;
  }
  if (!going) kill(child, SIGKILL);
  int status = 0;
  EXPECT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(report[0]);
  close(terminal);
}

}  // namespace
