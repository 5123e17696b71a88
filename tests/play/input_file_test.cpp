// The whole input is read from a regular file, a pipe or standard input,
// and refused beyond what any MSX could load.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "play/input_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Sequence(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 13 + i / 251);
  return bytes;
}

// Writes bytes into a pipe from another thread, as a producer process would,
// in small writes so that the reader sees many short reads; a slow producer
// waits between them.
struct PipeFeeder {
  int ends[2] = {-1, -1};
  std::thread writer;
  explicit PipeFeeder(const Bytes& bytes, std::chrono::milliseconds between = {}) {
    EXPECT_EQ(pipe(ends), 0);
    writer = std::thread([this, &bytes, between] {
      constexpr size_t Piece = 1000;
      for (size_t at = 0; at < bytes.size(); at += Piece) {
        std::this_thread::sleep_for(between);
        const size_t n = std::min(Piece, bytes.size() - at);
        if (write(ends[1], bytes.data() + at, n) != static_cast<ssize_t>(n)) break;
      }
      close(ends[1]);
    });
  }
  ~PipeFeeder() {
    writer.join();
    close(ends[0]);
  }
};

TEST(InputFile, ReadsEveryKindOfInputWhole) {
  // Larger than one read step, so that a lost first chunk would show.
  const Bytes data = Sequence(200000);
  const std::string dir = ::testing::TempDir() + "input-" + std::to_string(getpid());
  mkdir(dir.c_str(), 0700);
  const std::string regular = dir + "/file.bin";
  std::ofstream(regular, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  Bytes got;
  int error = 0;
  ASSERT_EQ(ReadWholeInput(regular, got, error), InputRead::Read);
  EXPECT_EQ(got, data);

  {  // a pipe named by its /dev/fd path, as a shell's <(...) gives it
    PipeFeeder feeder(data);
    ASSERT_EQ(ReadWholeInput("/dev/fd/" + std::to_string(feeder.ends[0]), got, error),
              InputRead::Read);
    EXPECT_EQ(got, data);
  }
  {  // "-": standard input, here a pipe in its place
    PipeFeeder feeder(data);
    const int savedInput = dup(STDIN_FILENO);
    ASSERT_EQ(dup2(feeder.ends[0], STDIN_FILENO), STDIN_FILENO);
    const InputRead result = ReadWholeInput("-", got, error);
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    ASSERT_EQ(result, InputRead::Read);
    EXPECT_EQ(got, data);
  }
  unlink(regular.c_str());
  rmdir(dir.c_str());
}

// Reads the input "-" from the file open as descriptor, standing in for
// standard input.
InputRead ReadAsStandardInput(int descriptor, Bytes& got, int& error) {
  const int savedInput = dup(STDIN_FILENO);
  EXPECT_EQ(dup2(descriptor, STDIN_FILENO), STDIN_FILENO);
  const InputRead result = ReadWholeInput(StandardInputPath, got, error);
  dup2(savedInput, STDIN_FILENO);
  close(savedInput);
  return result;
}

// Standard input in non-blocking mode (set by another holder of the same
// open pipe, such as a shell's job or the producer before it): a read that
// finds the pipe empty is not its end.
TEST(InputFile, ANonBlockingStandardInputIsWaitedForToItsEnd) {
  const Bytes data = Sequence(20000);
  constexpr std::chrono::milliseconds Slowly{5};
  PipeFeeder feeder(data, Slowly);
  ASSERT_EQ(fcntl(feeder.ends[0], F_SETFL, fcntl(feeder.ends[0], F_GETFL) | O_NONBLOCK), 0);
  Bytes got;
  int error = 0;
  ASSERT_EQ(ReadAsStandardInput(feeder.ends[0], got, error), InputRead::Read) << error;
  EXPECT_EQ(got, data);
}

// Inputs whose reads fail after they opened: the failure and its code, not a
// short input taken for the whole.
TEST(InputFile, AReadFailureIsReportedWithItsCode) {
  {  // memory at address 0, never mapped: the read fails with EIO
    Bytes got;
    int error = 0;
    EXPECT_EQ(ReadWholeInput("/proc/self/mem", got, error), InputRead::ReadFailed);
    EXPECT_EQ(error, EIO);
  }
  {  // a pseudo-terminal whose other side has closed: its reads fail with
     // EIO, as a serial line's do when it hangs up
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    ASSERT_EQ(grantpt(terminal), 0);
    ASSERT_EQ(unlockpt(terminal), 0);
    close(open(ptsname(terminal), O_RDWR | O_NOCTTY));
    Bytes got;
    int error = 0;
    EXPECT_EQ(ReadAsStandardInput(terminal, got, error), InputRead::ReadFailed);
    EXPECT_EQ(error, EIO);
    close(terminal);
  }
}

TEST(InputFile, ARegularFileIsHeldOnceInTheRoomMadeForIt) {
  // Whole read steps, so that the read that finds the end comes after a full
  // buffer: growing for it would double the room.
  const Bytes data = Sequence(16 << 16);
  const std::string path = ::testing::TempDir() + "input-room-" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  Bytes got;
  int error = 0;
  ASSERT_EQ(ReadWholeInput(path, got, error), InputRead::Read);
  EXPECT_EQ(got, data);
  EXPECT_LT(got.capacity(), data.size() * 3 / 2);
  unlink(path.c_str());
}

TEST(InputFile, OpenFailuresGiveTheSystemsCode) {
  struct Case {
    std::string path;
    int error;
  };
  const Case cases[] = {
      {"/nonexistent-qel/file", ENOENT},
      {"/", EISDIR},  // a folder opens for reading on POSIX; the program refuses it
  };
  for (const Case& c : cases) {
    Bytes got;
    int error = 0;
    EXPECT_EQ(ReadWholeInput(c.path, got, error), InputRead::OpenFailed) << c.path;
    EXPECT_EQ(error, c.error) << c.path;
  }
}

TEST(InputFile, RefusesAnInputBeyondTheLargest) {
  const Bytes data(LargestInput + 1, 0x41);
  PipeFeeder feeder(data);
  Bytes got;
  int error = 0;
  EXPECT_EQ(ReadWholeInput("/dev/fd/" + std::to_string(feeder.ends[0]), got, error),
            InputRead::TooLarge);
  // Drain what the reader left, so that the writer can finish.
  uint8_t sink[65536];
  while (read(feeder.ends[0], sink, sizeof sink) > 0) {
  }
}

}  // namespace
