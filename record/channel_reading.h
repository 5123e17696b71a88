#pragma once
// A recording in a file read through tape readers, one for each channel asked
// for, in pieces of a bounded size whatever the count of channels its header
// claims.
#include <cstddef>
#include <vector>

#include "input/sound_file.h"
#include "record/recording_blocks.h"

// Reads the file to its end (or its failure), channels first to last (not
// included) each through a tape reader and a turbo reader of its own: each
// channel's blocks.
std::vector<RecordingBlocks> ReadChannels(SoundFile& file, size_t first, size_t last);
