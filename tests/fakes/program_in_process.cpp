/*
 * Calls the program's entry in the test's own process, over an argv pointing into this function's
 * copy of the words, with both output streams captured around the call.
 */
#include "tests/fakes/program_in_process.h"

#include <gtest/gtest.h>

#include "main/entry.h"

InProcessRun RunInProcess(std::vector<std::string> words) {
  std::vector<char*> arguments;
  for (std::string& w : words) arguments.push_back(w.data());
  // The closing null is not counted in argc.
  arguments.push_back(nullptr);
  ::testing::internal::CaptureStderr();
  ::testing::internal::CaptureStdout();
  const int status = RunProgram(static_cast<int>(words.size()), arguments.data());
  std::string printed = ::testing::internal::GetCapturedStdout();
  printed += ::testing::internal::GetCapturedStderr();
  return {status, printed};
}
