// A recording's header cannot make the run take memory: a file of the most
// channels read decodes, in a child whose address space is held to a little
// more than the test's own, as any silent file does.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "main/entry.h"
#include "tests/images/wide_wav.h"

namespace {

constexpr uint16_t Channels = 1024;  // the most either reader takes
constexpr size_t Frames = 1000;
// Room beyond the test's own address space: well over what the decode of
// any file needs, well under a read of every channel at once in large
// pieces (64 MiB for these channels).
constexpr rlim_t Room = rlim_t{32} << 20;
constexpr int NothingFound = 1;
constexpr int EscapedStatus = 100;  // the child's, past an exception the program let out

// The bytes of address space the process holds now.
rlim_t AddressSpace() {
  std::ifstream statm("/proc/self/statm");
  rlim_t pages = 0;
  statm >> pages;
  return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

TEST(DecodeMemory, AHeaderOfManyChannelsTakesLittleMemory) {
  const std::string base = ::testing::TempDir() + "qel-wide-" + std::to_string(getpid());
  const std::string wav = base + ".wav", cas = base + ".cas", printed = base + ".txt";
  {
    const std::vector<uint8_t> bytes = SilentWav8(Channels, Frames);
    std::ofstream file(wav, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int out = open(printed.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    setenv("LANGUAGE", "en", 1);
    const rlimit limit{AddressSpace() + Room, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &limit);
    std::vector<std::string> words = {"qelsave", "--decode", wav, cas};
    std::vector<char*> arguments;
    for (std::string& word : words) arguments.push_back(word.data());
    arguments.push_back(nullptr);
    int status = EscapedStatus;
    try {
      status = RunProgram(static_cast<int>(words.size()), arguments.data());
    } catch (...) {
      std::fputs("an exception left the program\n", stderr);
    }
    std::fflush(nullptr);
    _exit(status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  std::ifstream in(printed);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(status)) << said;
  EXPECT_EQ(WEXITSTATUS(status), NothingFound) << said;
  EXPECT_NE(said.find("No block was found"), std::string::npos) << said;
  for (const std::string& path : {wav, cas, printed}) std::remove(path.c_str());
}

}  // namespace
