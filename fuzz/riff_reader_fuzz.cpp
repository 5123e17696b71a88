// The RIFF/WAVE reader of our own over any file: its chunks and fmt fields,
// then every sample it gives.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_file.h"
#include "input/riff_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static FuzzFile file;
  SoundFileFault fault = SoundFileFault::None;
  std::string detail;
  const std::unique_ptr<SoundFile> sound = OpenRiffFile(file.Hold(data, size), fault, detail);
  if (sound) DrainRecording(*sound);
  return 0;
}
