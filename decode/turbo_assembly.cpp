#include "decode/turbo_assembly.h"

#include <algorithm>

#include "decode/lz4_unpack.h"
#include "tape/turbo_format.h"

namespace {

// The copy of block number taken: the first clean one, else the last read.
std::optional<size_t> CopyOf(const std::vector<TurboBlock>& turbo,
                             const std::vector<size_t>& copies, uint8_t number) {
  std::optional<size_t> taken;
  for (const size_t index : copies) {
    if (turbo[index].number != number) continue;
    if (turbo[index].Clean()) return index;
    taken = index;
  }
  return taken;
}

// A packed block of a size not known (the last, with no length known): the
// size it unpacks to.
std::optional<std::vector<uint8_t>> UnpackAnySize(const std::vector<uint8_t>& packed) {
  for (size_t size = TurboBlockBytes; size > 0; --size) {
    if (auto bytes = UnpackLz4(packed.data(), packed.size(), size)) return bytes;
  }
  return std::nullopt;
}

// The block's bytes as the file holds them, or none when they do not make
// its size (expected, where known).
std::optional<std::vector<uint8_t>> BytesOf(const TurboBlock& block,
                                            std::optional<size_t> expected) {
  if (block.flags & TurboPacked) {
    if (!expected) return UnpackAnySize(block.payload);
    return UnpackLz4(block.payload.data(), block.payload.size(), *expected);
  }
  if (expected && block.payload.size() != *expected) return std::nullopt;
  return block.payload;
}

TurboDoubt DoubtOf(const TurboBlock& block) {
  if (block.cut) return TurboDoubt::Cut;
  return block.crcGood ? TurboDoubt::None : TurboDoubt::Check;
}

}  // namespace

TurboAssembly AssembleTurboBlocks(const std::vector<TurboBlock>& turbo,
                                  const std::vector<size_t>& copies, uint8_t count,
                                  std::optional<size_t> length) {
  TurboAssembly assembly;
  for (unsigned number = 1; number <= count; ++number) {
    const size_t first = (number - 1) * size_t{TurboBlockBytes};
    std::optional<size_t> expected;
    if (length) expected = std::min<size_t>(TurboBlockBytes, *length - std::min(*length, first));
    if (!length && number < count) expected = TurboBlockBytes;
    TurboPart& part = assembly.parts.emplace_back();
    part.number = static_cast<uint8_t>(number);
    part.block = CopyOf(turbo, copies, part.number);
    std::optional<std::vector<uint8_t>> bytes;
    if (part.block) {
      part.doubt = DoubtOf(turbo[*part.block]);
      bytes = BytesOf(turbo[*part.block], expected);
      if (!bytes && part.doubt == TurboDoubt::None) part.doubt = TurboDoubt::Size;
    } else {
      part.doubt = TurboDoubt::Missing;
    }
    std::vector<uint8_t> held = bytes.value_or(std::vector<uint8_t>{});
    if (expected) held.resize(*expected);
    assembly.bytes.insert(assembly.bytes.end(), held.begin(), held.end());
  }
  return assembly;
}
