#include "decode/lz4_unpack.h"

#include "tape/lz4_block.h"

namespace {

constexpr int BitsPerByte = 8;

// The packed bytes read in order, never past their end.
class PackedReader {
 public:
  PackedReader(const uint8_t* bytes, size_t count) : bytes_(bytes), count_(count) {}

  bool AtEnd() const { return at_ == count_; }
  size_t Left() const { return count_ - at_; }
  std::optional<uint8_t> Byte() {
    if (AtEnd()) return std::nullopt;
    return bytes_[at_++];
  }
  const uint8_t* Take(size_t count) {
    const uint8_t* taken = bytes_ + at_;
    at_ += count;
    return taken;
  }

  // A count from its nibble and the bytes that go on from it; none when
  // those bytes run out or it passes most.
  std::optional<size_t> Count(uint8_t nibble, size_t most) {
    size_t count = nibble;
    if (nibble == Lz4NibbleLimit) {
      for (;;) {
        const std::optional<uint8_t> more = Byte();
        if (!more) return std::nullopt;
        count += *more;
        if (count > most) return std::nullopt;
        if (*more != Lz4ByteLimit) break;
      }
    }
    if (count > most) return std::nullopt;
    return count;
  }

 private:
  const uint8_t* bytes_;
  size_t count_;
  size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> UnpackLz4(const uint8_t* packed, size_t count,
                                              size_t expected) {
  PackedReader in(packed, count);
  std::vector<uint8_t> out;
  out.reserve(expected);
  for (;;) {
    const std::optional<uint8_t> token = in.Byte();
    if (!token) return std::nullopt;
    const auto literalNibble = static_cast<uint8_t>(*token >> Lz4LiteralShift);
    const std::optional<size_t> literals = in.Count(literalNibble, expected - out.size());
    if (!literals || *literals > in.Left()) return std::nullopt;
    const uint8_t* from = in.Take(*literals);
    out.insert(out.end(), from, from + *literals);
    if (in.AtEnd()) break;  // the last sequence: literals only
    if (in.Left() < Lz4OffsetBytes) return std::nullopt;
    const uint8_t* offsetBytes = in.Take(Lz4OffsetBytes);
    const size_t offset = offsetBytes[0] | size_t{offsetBytes[1]} << BitsPerByte;
    if (offset == 0 || offset > out.size()) return std::nullopt;
    const size_t room = expected - out.size();
    if (room < Lz4MinMatch) return std::nullopt;
    const std::optional<size_t> beyond = in.Count(*token & Lz4MatchNibble, room - Lz4MinMatch);
    if (!beyond) return std::nullopt;
    // Byte by byte: a match may overlap the bytes it is writing.
    for (size_t i = 0, start = out.size() - offset; i < *beyond + Lz4MinMatch; ++i) {
      out.push_back(out[start + i]);
    }
  }
  if (out.size() != expected) return std::nullopt;
  return out;
}
