#pragma once
// Whether a file found in a recording may not load as it was saved.
#include <vector>

#include "decode/read_block.h"
#include "formats/found_files.h"

// Whether anything about the file or its blocks is in doubt.
bool FileInDoubt(const FoundFile& file, const std::vector<ReadBlock>& blocks);
