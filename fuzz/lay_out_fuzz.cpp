// Any input as the program lays it out, then counted as it would play: the
// first byte picks the mode and the name's ending, the rest is the file.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/lay_out.h"
#include "synth/tape_renderer.h"

constexpr std::array<uint8_t, 6> Name = {'F', 'U', 'Z', 'Z', ' ', ' '};
constexpr uint8_t Modes = 3;
constexpr uint8_t Endings = 3;  // none, .cas, .tsx
constexpr uint32_t CountRate = 48000;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const auto mode = static_cast<TapeMode>(data[0] % Modes);
  const auto named = static_cast<NamedImage>(data[0] / Modes % Endings);
  const Layout layout = LayOutInput(mode, std::vector<uint8_t>(data + 1, data + size), Name,
                                    DefaultFilePauseMs, named);
  SignalSettings settings;
  settings.rate = CountRate;
  CountTapeSamples(layout.tape, settings, false);
  return 0;
}
