#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "tape/tape_mode.h"

// Display names, indexed by TapeMode.
extern const char* const ModeNames[3];

// The mode that a program path selects: "bsave" in its lowered file name
// gives BSave, "csave" gives CSave (and wins over "bsave"), anything else Save.
TapeMode ModeOfProgramPath(std::string path);

// The mode of the running program, from its own file name.
TapeMode DetectMode(const char* startedAs);

// FILE and the two words after it that are present (later words are
// ignored): the rate and the volume as plain decimal numbers, their defaults
// when absent, nothing when a word is not one.
struct FileWords {
  std::string path;
  std::optional<int64_t> rate;
  std::optional<int64_t> volume;
};

// Takes FILE from arguments[fileWord] and the words after it; nothing when
// there is no word at fileWord.
std::optional<FileWords> ReadArguments(int argumentCount, char** arguments, int fileWord);

enum class SettingsCheck { Valid, BadVolume, BadRate };

// Tests the volume, then the rate; when both are right sets Volume and
// BaudRate, the rate codes 1 and 2 turned into 1200 and 2400.
SettingsCheck CheckSettings(const FileWords& words);
