// The platform's reader of recordings (libsndfile on Linux) over any file,
// as --decode opens and reads it.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_file.h"
#include "input/sound_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFile file;
  SoundFileFault fault = SoundFileFault::None;
  std::string detail;
  const std::unique_ptr<SoundFile> sound = OpenSoundFile(file.Hold(data, size), fault, detail);
  if (sound) DrainRecording(*sound);
  return 0;
}
