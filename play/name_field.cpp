#include "play/name_field.h"

#include "platform/os.h"

// The MSX pads a name shorter than six characters with spaces.
constexpr uint8_t NamePadding = 0x20;

std::array<uint8_t, 6> NameField(const std::string& path) {
  std::array<uint8_t, 6> field;
  field.fill(NamePadding);
  const size_t start = FileNameStart(path);
  for (size_t i = 0; i < field.size() && start + i < path.size(); ++i) {
    field[i] = static_cast<uint8_t>(path[start + i]);
  }
  return field;
}
