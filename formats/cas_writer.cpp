#include "formats/cas_writer.h"

#include "formats/cas_image.h"

namespace {

// Readers that look for a mark only at such offsets find every block.
constexpr size_t MarkAlignment = 8;
constexpr uint8_t Padding = 0x00;

size_t Aligned(size_t offset) {
  return (offset + MarkAlignment - 1) / MarkAlignment * MarkAlignment;
}

}  // namespace

std::vector<uint8_t> CasImageOf(const std::vector<std::vector<uint8_t>>& blocks) {
  size_t size = 0;
  for (const std::vector<uint8_t>& block : blocks)
    size = Aligned(size) + CasBlockMark.size() + block.size();
  std::vector<uint8_t> image;
  image.reserve(size);
  for (const std::vector<uint8_t>& block : blocks) {
    image.resize(Aligned(image.size()), Padding);
    image.insert(image.end(), CasBlockMark.begin(), CasBlockMark.end());
    image.insert(image.end(), block.begin(), block.end());
  }
  return image;
}
