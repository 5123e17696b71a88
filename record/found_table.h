#pragma once
// The table at the end of a recording: each file found, its blocks with the
// speed, polarity and quality each was read at, and every doubt about them.
#include <cstdint>
#include <string>
#include <vector>

#include "decode/file_doubt.h"
#include "decode/read_block.h"
#include "formats/found_files.h"
#include "texts/texts.h"

// The lines, heading first, each ended by LF; start times on the clock of a
// recording at sampleRate.
std::vector<std::string> FoundTableLines(const std::vector<ReadBlock>& blocks,
                                         const std::vector<FoundFile>& files, uint32_t sampleRate,
                                         Language language);
