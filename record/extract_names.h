#pragma once
// The file names --extract gives the files found on a tape, each a name any
// file system takes: the tape's name, an extension by kind, and a number
// where two would be the same.
#include <string>
#include <vector>

#include "formats/found_files.h"

// One name per file, in their order; empty for a file of which nothing was
// read (a header with no data), which is not written and takes no name.
std::vector<std::string> ExtractNames(const std::vector<FoundFile>& files);
