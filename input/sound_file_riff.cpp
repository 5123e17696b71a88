// The recordings on Windows: WAV through the reader of our own, so that the
// programs stay single files.
#include "input/riff_reader.h"
#include "input/sound_file.h"

std::unique_ptr<SoundFile> OpenSoundFile(const std::string& path, SoundFileFault& fault,
                                         std::string& detail) {
  return OpenRiffFile(path, fault, detail);
}
