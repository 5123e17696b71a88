#include "formats/raw_layout.h"

#include <algorithm>

#include "formats/disk_formats.h"
#include "tape/msx_header.h"
#include "formats/msx_text.h"

constexpr int CSaveTrailerLength = 7;  // CLOAD stops after ten zeros: line end, end link, these

// BLOAD stores from start to end inclusive, so the end is the last address;
// an empty file keeps an all-zero block.
static BinaryAddresses AddressesOf(const TapeData& data, uint64_t size) {
  if (data.ownAddresses) return {data.start, data.end, data.execute};
  return {0, size == 0 ? uint16_t{0} : static_cast<uint16_t>(size - 1), 0};
}

static void AddBlockStart(Tape& tape) {
  AddBlockGap(tape);
  AddTone(tape, ShortTone, false);
}

Layout LayOutRawFile(TapeMode mode, std::vector<uint8_t> file, const std::array<uint8_t, 6>& name) {
  if (mode == Save) file = WithMsxLineEnds(std::move(file));
  const uint64_t size = file.size();
  const TapeData data = ExamineDiskHeader(mode, file.data(), file.size(), size);
  if (mode == BSave && !data.ownAddresses && size > LargestRawBinary) {
    return LaidOut({}, {{LayoutNote::TooLarge}});
  }
  const uint64_t begin = std::min(data.skip, size);
  const uint64_t body = std::min(data.limit, size - begin);

  Tape tape;
  tape.bytes = std::move(file);
  TapeFile laid{name, KindOfMode(mode)};
  if (mode == BSave) laid.addresses = AddressesOf(data, size);
  AddFile(tape, laid);
  AddTone(tape, LongTone, true);
  AddRepeatedByte(tape, TypeIdOf(laid.kind), TypeIdRepeats, PieceRole::Header);
  AddBytes(tape, name.data(), name.size(), PieceRole::Header);
  switch (mode) {
    case CSave:
      AddBlockStart(tape);
      AddStoredBytes(tape, begin, body, PieceRole::Data);
      AddRepeatedByte(tape, 0x00, CSaveTrailerLength, PieceRole::Data);
      break;
    case BSave:
      AddBlockStart(tape);
      AddBytes(tape, AddressBlock(*laid.addresses).data(), AddressBlockLength, PieceRole::Data);
      AddStoredBytes(tape, begin, body, PieceRole::Data);
      break;
    case Save:
      // Every block holds 256 bytes; the last always has fill, so a text of
      // whole blocks ends with a block of fill alone.
      for (uint64_t at = 0;;) {
        AddBlockStart(tape);
        const uint64_t take = std::min(TextBlockLength, body - at);
        AddStoredBytes(tape, begin + at, take, PieceRole::Data);
        at += take;
        if (take < TextBlockLength) {
          AddRepeatedByte(tape, EndOfText, TextBlockLength - take, PieceRole::Data);
          break;
        }
      }
      break;
  }
  return LaidOut(std::move(tape));
}
