#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The path that names standard input.
constexpr char StandardInputPath[] = "-";

// More than any MSX can load from one tape, by far: an input beyond it is
// refused rather than held in memory.
constexpr uint64_t LargestInput = 64ull << 20;

enum class InputRead { Read, OpenFailed, ReadFailed, TooLarge };

// Reads the whole input, the file at path or standard input for "-", to its
// end: a regular file, a pipe, a FIFO or a character device alike. A read
// that fails makes the whole input unusable (ReadFailed): a tape cut short
// would load as a different program. OpenFailed and ReadFailed set error to
// the system's code.
InputRead ReadWholeInput(const std::string& path, std::vector<uint8_t>& bytes, int& error);
