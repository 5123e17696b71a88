// Our packer's blocks as the format's own decoder reads them: liblz4's
// safe decoder, which also refuses a block that breaks the end rules (the
// last five bytes literals, no match starting in the last twelve); our
// unpacker; and their size beside liblz4's best packing.
#include "formats/lz4_pack.h"

#include <gtest/gtest.h>
#include <lz4.h>
#include <lz4hc.h>

#include "decode/lz4_unpack.h"
#include "tape/lz4_block.h"
#include "tests/support/lz4_inputs.h"

namespace {

constexpr int HighestLevel = 12;     // liblz4's optimal parse
constexpr size_t Allowance = 20;     // ours may be a twentieth bigger
constexpr size_t ByteAllowance = 1;  // and a byte, for the smallest

const char* Chars(const std::vector<uint8_t>& bytes) {
  static const char none = 0;  // liblz4 reads no null pointer, even for no bytes
  return bytes.empty() ? &none : reinterpret_cast<const char*>(bytes.data());
}

std::vector<uint8_t> PackedByLiblz4(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> packed(LZ4_compressBound(static_cast<int>(bytes.size())));
  const int count = LZ4_compress_HC(Chars(bytes), reinterpret_cast<char*>(packed.data()),
                                    static_cast<int>(bytes.size()), static_cast<int>(packed.size()),
                                    HighestLevel);
  packed.resize(count);
  return packed;
}

TEST(Lz4Pack, UnpacksThroughLiblz4AndOursToTheSameBytes) {
  for (const Lz4Input& input : Lz4Inputs()) {
    SCOPED_TRACE(input.name);
    const std::vector<uint8_t> packed = PackLz4(input.bytes.data(), input.bytes.size());
    std::vector<char> unpacked(input.bytes.size() + 1);
    const int count =
        LZ4_decompress_safe(Chars(packed), unpacked.data(), static_cast<int>(packed.size()),
                            static_cast<int>(input.bytes.size()));
    ASSERT_EQ(count, static_cast<int>(input.bytes.size()));
    EXPECT_TRUE(std::equal(input.bytes.begin(), input.bytes.end(),
                           reinterpret_cast<const uint8_t*>(unpacked.data())));
    EXPECT_EQ(UnpackLz4(packed.data(), packed.size(), input.bytes.size()), input.bytes);
  }
}

// Near liblz4's best, and never more than the bytes as literals alone.
TEST(Lz4Pack, PacksAboutAsSmallAsLiblz4sBest) {
  for (const Lz4Input& input : Lz4Inputs()) {
    SCOPED_TRACE(input.name);
    const size_t packed = PackLz4(input.bytes.data(), input.bytes.size()).size();
    const size_t best = PackedByLiblz4(input.bytes).size();
    EXPECT_LE(packed, best + best / Allowance + ByteAllowance);
    const size_t count = input.bytes.size();
    EXPECT_LE(packed, 1 + Lz4LengthBytes(count) + count);
  }
}

}  // namespace
