#pragma once
// The file names --extract gives the files found on a tape, each a name any
// file system takes: the tape's name, an extension by kind, and a number
// where two would be the same.
#include <string>
#include <vector>

#include "formats/found_files.h"
#include "decode/turbo_files.h"

// One name per file, in their order, then one per turbo file (a ROM .ROM,
// a binary .BIN); empty for a file of which nothing was read (a header with
// no data) and for a turbo file's first stage (the program's loader, not
// the user's file), which are not written and take no name.
std::vector<std::string> ExtractNames(const std::vector<FoundFile>& files,
                                      const std::vector<TurboFile>& turbo = {});
