// The command line: the input's bytes split at each NUL into the words, the
// first the program's own name.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cli/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Each word in a buffer of its own, exactly as long, so that ASan sees a
  // read past a word's NUL.
  std::vector<std::vector<char>> words(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.back().push_back('\0');
      words.emplace_back();
    } else {
      words.back().push_back(static_cast<char>(data[i]));
    }
  }
  words.back().push_back('\0');
  std::vector<char*> arguments;
  for (std::vector<char>& word : words) arguments.push_back(word.data());
  arguments.push_back(nullptr);  // as main is given it
  ReadCommandLine(static_cast<int>(words.size()), arguments.data());
  return 0;
}
