#pragma once
// What the fuzz targets share: the input's bytes as a file to open by path,
// as the readers of recordings take them, and a recording read to its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "input/sound_file.h"

// A file in memory (memfd) that each input replaces; its path opens it anew.
class FuzzFile {
 public:
  FuzzFile();
  FuzzFile(const FuzzFile&) = delete;
  FuzzFile& operator=(const FuzzFile&) = delete;
  ~FuzzFile();

  // The file's path once it holds exactly these bytes.
  const std::string& Hold(const uint8_t* data, size_t size);

 private:
  int descriptor_;
  std::string path_;
};

// Reads every frame of every channel through the tape readers, as --decode
// does.
void DrainRecording(SoundFile& file);
