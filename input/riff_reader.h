#pragma once
// A reader of RIFF/WAVE files of our own: PCM of 8 (unsigned), 16, 24 and 32
// bits, 32-bit float, plain or in the extensible header, up to 1024 channels.
// The file is read front to back in pieces, so pipes and long recordings
// are read as they come.
#include <memory>
#include <string>

#include "input/sound_file.h"

std::unique_ptr<SoundFile> OpenRiffFile(const std::string& path, SoundFileFault& fault,
                                        std::string& detail);
