#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "signal/tape_mode.h"

// Display names, indexed by TapeMode.
extern const char* const ModeNames[3];

// The mode that a program path selects: "bsave" in its lowered file name
// gives BSave, "csave" gives CSave (and wins over "bsave"), anything else Save.
TapeMode ModeOfProgramPath(std::string path);

// The mode of the running program, from its own file name.
TapeMode DetectMode(const char* startedAs);

// Converts a word as atoi does (leading white space, an optional sign, decimal
// digits up to the first other character; 0 without digits); a number beyond
// 32 bits gives INT32_MAX or INT32_MIN.
int32_t ConvertLikeAtoi(const char* word);

// Takes the input path from arguments[fileWord] and sets BaudRate and Volume
// from the two words after it that are present (later words are ignored);
// nothing when there is no word at fileWord.
std::optional<std::string> ReadArguments(int argumentCount, char** arguments, int fileWord);

enum class SettingsCheck { Valid, BadVolume, BadRate };

// Tests Volume, then BaudRate, turning the rate codes 1 and 2 into 1200 and
// 2400.
SettingsCheck CheckSettings();
