#pragma once
// The whole program run inside the test, as main runs it, with what it
// prints kept: standard output's text before standard error's.
#include <string>
#include <vector>

struct InProcessRun {
  int status;
  std::string printed;
};

// words: the program's name, then its arguments.
InProcessRun RunInProcess(std::vector<std::string> words);
