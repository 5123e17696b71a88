#pragma once
// Command lines for the tests of their reading: a program's name, then words.
#include <string>
#include <vector>

#include "cli/command_line.h"

// What ReadCommandLine makes of PROGRAM started with WORDS.
CommandLine ReadWords(const std::string& program, std::vector<std::string> words);

// The words each in brackets, so that a case's failure shows where they part.
std::string Joined(const std::vector<std::string>& words);
