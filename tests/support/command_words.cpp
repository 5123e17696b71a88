/*
 * Builds the argument array a program's main would get, for ReadCommandLine, and joins words for
 * failure messages.
 */
#include "tests/support/command_words.h"

CommandLine ReadWords(const std::string& program, std::vector<std::string> words) {
  words.insert(words.begin(), program);
  std::vector<char*> pointers;
  for (std::string& w : words) pointers.push_back(w.data());
  // Ends the array as argv ends; the count passed on leaves it out.
  pointers.push_back(nullptr);
  return ReadCommandLine(static_cast<int>(words.size()), pointers.data());
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& w : words) text += "[" + w + "]";
  return text;
}
