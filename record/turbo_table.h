#pragma once
// The turbo files' rows of the table at the end of a recording, after the
// BIOS's files: each file, its blocks with the speed and polarity each was
// read at, and every doubt about them.
#include <cstdint>
#include <string>
#include <vector>

#include "decode/turbo_block.h"
#include "decode/turbo_files.h"
#include "texts/texts.h"

// The lines, each ended by LF, the files numbered from firstNumber on;
// start times on the clock of a recording at sampleRate.
std::vector<std::string> TurboTableLines(const std::vector<TurboFile>& files,
                                         const std::vector<TurboBlock>& turbo, unsigned firstNumber,
                                         uint32_t sampleRate, Language language);
