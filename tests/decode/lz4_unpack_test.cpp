// Our unpacker on liblz4's blocks, and on blocks that break the format.
#include "decode/lz4_unpack.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <lz4hc.h>

#include "tests/support/lz4_inputs.h"

namespace {

constexpr int Levels[] = {1, 9, 12};  // liblz4's fast packing, and its best two

std::vector<uint8_t> PackedByLiblz4(const std::vector<uint8_t>& bytes, int level) {
  static const char none = 0;  // liblz4 reads no null pointer, even for no bytes
  const char* from = bytes.empty() ? &none : reinterpret_cast<const char*>(bytes.data());
  std::vector<uint8_t> packed(LZ4_compressBound(static_cast<int>(bytes.size())));
  const int count =
      LZ4_compress_HC(from, reinterpret_cast<char*>(packed.data()), static_cast<int>(bytes.size()),
                      static_cast<int>(packed.size()), level);
  packed.resize(count);
  return packed;
}

TEST(Lz4Unpack, UnpacksLiblz4sBlocks) {
  for (const Lz4Input& input : Lz4Inputs()) {
    for (const int level : Levels) {
      SCOPED_TRACE(input.name + " at level " + std::to_string(level));
      const std::vector<uint8_t> packed = PackedByLiblz4(input.bytes, level);
      EXPECT_EQ(UnpackLz4(packed.data(), packed.size(), input.bytes.size()), input.bytes);
    }
  }
}

// Tokens: 0xLM, L literals and a match of M + 4. The whole block first, to
// show that each broken one fails by its fault alone.
TEST(Lz4Unpack, GivesNothingForABrokenBlock) {
  const std::vector<uint8_t> whole = {0x10, 'a', 1, 0, 0x50, 'b', 'b', 'b', 'b', 'b'};
  const std::vector<uint8_t> unpacked = {'a', 'a', 'a', 'a', 'a', 'b', 'b', 'b', 'b', 'b'};
  EXPECT_EQ(UnpackLz4(whole.data(), whole.size(), unpacked.size()), unpacked);
  struct Case {
    const char* fault;
    std::vector<uint8_t> packed;
    size_t expected;
  };
  const Case cases[] = {
      {"no token at all", {}, 0},
      {"offset 0", {0x10, 'a', 0, 0, 0x50, 'b', 'b', 'b', 'b', 'b'}, 10},
      {"offset before the start", {0x10, 'a', 2, 0, 0x50, 'b', 'b', 'b', 'b', 'b'}, 10},
      {"offset cut short", {0x10, 'a', 1}, 5},
      {"literals past the end", {0x50, 'a', 'b'}, 5},
      {"literals past expected", {0x30, 'a', 'b', 'c'}, 2},
      {"match past expected", {0x15, 'a', 1, 0, 0x50, 'b', 'b', 'b', 'b', 'b'}, 10},
      {"literals' length bytes cut short", {0xF0, 0xFF, 0xFF}, 600},
      {"match's length bytes cut short", {0x1F, 'a', 1, 0, 0xFF}, 600},
      {"fewer bytes than expected", whole, unpacked.size() + 1},
      {"more bytes than expected", whole, unpacked.size() - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    EXPECT_EQ(UnpackLz4(c.packed.data(), c.packed.size(), c.expected), std::nullopt);
  }
}

}  // namespace
