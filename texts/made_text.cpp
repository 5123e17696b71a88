/*
 * Formats a catalogue text into a string in two passes of vsnprintf, one to measure and one to
 * write.
 */
#include "texts/made_text.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

std::string MadeText(Language language, Text text, ...) {
  const char* format = TextIn(language, text);
  va_list arguments;
  va_start(arguments, text);
  va_list measuring;
  // The measuring pass uses up its list, so it gets a copy.
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  std::string made;
  if (length > 0) {
    std::vector<char> room(static_cast<size_t>(length) + 1);
    std::vsnprintf(room.data(), room.size(), format, arguments);
    made.assign(room.data(), static_cast<size_t>(length));
  }
  va_end(arguments);
  return made;
}
