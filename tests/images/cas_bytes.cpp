/*
 * Puts together the byte vectors that the tests use as tape data. Join, Header and TextBlocks give
 * the contents of blocks, and CasImageOf lays blocks end to end with a mark before each.
 * ThreeFileCasImage takes this whole path for a fixed set of three files.
 */
#include "tests/images/cas_bytes.h"

#include <algorithm>

namespace {

constexpr uint8_t TokenizedId = 0xD3;
constexpr size_t TypeIdRepeats = 10;
constexpr size_t TextBlockLength = 256;
constexpr uint8_t EndOfText = 0x1A;
constexpr size_t MarkAlignment = 8;
constexpr size_t ZerosAfterProgram = 7;

}  // namespace

ImageBytes Join(std::initializer_list<ImageBytes> parts) {
  ImageBytes joined;
  for (const ImageBytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

ImageBytes Header(uint8_t type, const std::string& name) {
  return Join({ImageBytes(TypeIdRepeats, type), ImageBytes(name.begin(), name.end())});
}

std::vector<ImageBytes> TextBlocks(const ImageBytes& text) {
  std::vector<ImageBytes> blocks;
  for (size_t at = 0;; at += TextBlockLength) {
    const size_t take = std::min(TextBlockLength, text.size() - at);
    ImageBytes block(text.begin() + static_cast<long>(at),
                     text.begin() + static_cast<long>(at + take));
    block.resize(TextBlockLength, EndOfText);
    blocks.push_back(block);
    // Only a short take ends the loop: 300 bytes give takes of 256 and 44, while exactly 256 give
    // 256 and then 0, which becomes a block of fill.
    if (take < TextBlockLength) return blocks;
  }
}

ImageBytes CasImageOf(const std::vector<ImageBytes>& blocks, bool aligned) {
  ImageBytes image;
  for (const ImageBytes& block : blocks) {
    // Rounds the size up with zeros: 47 becomes 48, while 24 and the empty image's 0 stay as they
    // are.
    if (aligned) image.resize((image.size() + MarkAlignment - 1) / MarkAlignment * MarkAlignment);
    image.insert(image.end(), BlockMark.begin(), BlockMark.end());
    image.insert(image.end(), block.begin(), block.end());
  }
  return image;
}

ImageBytes ThreeFileCasImage() {
  const ImageBytes program = Join({EndProgram, ImageBytes(ZerosAfterProgram, 0x00)});
  std::vector<ImageBytes> blocks;
  for (const char* name : {"one.  ", "two.  ", "three."}) {
    blocks.push_back(Header(TokenizedId, name));
    blocks.push_back(program);
  }
  return CasImageOf(blocks, false);
}
