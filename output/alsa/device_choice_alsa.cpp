// ALSA names its outputs itself: any PCM name the configuration defines
// (hw:1, plughw:1,0, pulse) is opened as it is given.
#include <alsa/asoundlib.h>

#include <cstdlib>

#include "output/device_choice.h"

namespace {

// ALSA's hints give a description of up to two lines; the first is its name.
std::string FirstLine(const char* text) {
  const std::string all = text == nullptr ? "" : text;
  return all.substr(0, all.find('\n'));
}

std::string Hint(const void* hint, const char* field) {
  char* value = snd_device_name_get_hint(hint, field);
  std::string text = value == nullptr ? "" : value;
  std::free(value);
  return text;
}

}  // namespace

std::vector<std::string> ListedDevices() {
  std::vector<std::string> lines;
  void** hints = nullptr;
  constexpr int AllCards = -1;
  if (snd_device_name_hint(AllCards, "pcm", &hints) != 0) return lines;
  for (void** hint = hints; *hint != nullptr; ++hint) {
    // No direction given means both; inputs only cannot play.
    if (Hint(*hint, "IOID") == "Input") continue;
    const std::string name = Hint(*hint, "NAME");
    if (name.empty() || name == "null") continue;
    const std::string description = FirstLine(Hint(*hint, "DESC").c_str());
    lines.push_back(description.empty() ? name : name + "  " + description);
  }
  snd_device_name_free_hint(hints);
  return lines;
}
