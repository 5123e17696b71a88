#include "tape/msx_header.h"

#include <algorithm>

constexpr int BitsPerByte = 8;
constexpr uint16_t LowByte = 0xFF;

uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << BitsPerByte); }

void PutWord(uint8_t* at, uint16_t word) {
  at[0] = static_cast<uint8_t>(word & LowByte);
  at[1] = static_cast<uint8_t>(word >> BitsPerByte);
}

FileKind KindOfMode(TapeMode mode) {
  switch (mode) {
    case CSave:
      return FileKind::Basic;
    case BSave:
      return FileKind::Binary;
    case Save:
      break;
  }
  return FileKind::Ascii;
}

uint8_t TypeIdOf(FileKind kind) {
  return kind == FileKind::Basic ? TokenizedId : kind == FileKind::Binary ? BinaryId : TextId;
}

std::optional<TapeFile> FileOfHeader(const uint8_t* block, uint64_t length) {
  if (length < FileHeaderLength) return std::nullopt;
  const uint8_t type = block[0];
  if (type != TokenizedId && type != BinaryId && type != TextId) return std::nullopt;
  if (!std::all_of(block, block + TypeIdRepeats, [type](uint8_t b) { return b == type; })) {
    return std::nullopt;
  }
  TapeFile file{};
  std::copy(block + TypeIdRepeats, block + FileHeaderLength, file.name.begin());
  file.kind = type == TokenizedId ? FileKind::Basic
              : type == BinaryId  ? FileKind::Binary
                                  : FileKind::Ascii;
  return file;
}

std::array<uint8_t, AddressBlockLength> AddressBlock(const BinaryAddresses& a) {
  auto low = [](uint16_t word) { return static_cast<uint8_t>(word & LowByte); };
  auto high = [](uint16_t word) { return static_cast<uint8_t>(word >> BitsPerByte); };
  return {low(a.start), high(a.start), low(a.end), high(a.end), low(a.execute), high(a.execute)};
}

BinaryAddresses ReadAddressBlock(const uint8_t* block) {
  return {Word(block), Word(block + 2), Word(block + 4)};
}
