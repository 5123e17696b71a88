/*
 * Makes the tape's name field from the base name of a path; the start is clamped to the path's
 * length because substr throws beyond it.
 */
#include "play/name_field.h"

#include <algorithm>

#include "formats/file_choice.h"
#include "platform/os.h"

std::array<uint8_t, 6> NameField(const std::string& path) {
  const size_t start = FileNameStart(path);
  return NameFieldOf(std::string_view(path).substr(std::min(start, path.size())));
}
