#include "formats/raw_layout.h"

#include <algorithm>

#include "formats/disk_formats.h"

// File-type byte per TapeMode, sent ten times after the long tone.
constexpr uint8_t TypeIdBytes[] = {0xEA, 0xD0, 0xD3};
constexpr int TypeIdRepeats = 10;

constexpr uint64_t SaveBlockSize = 256;  // LOAD "CAS:" reads ASCII in 256-byte blocks
constexpr uint8_t SaveFillByte = 0x1A;   // end of text for the MSX
constexpr int CSaveTrailerLength = 7;    // CLOAD stops after ten zeros: line end, end link, these

static void AddWord(Tape& tape, uint16_t word) {
  const uint8_t bytes[] = {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
  AddBytes(tape, bytes, sizeof bytes, PieceRole::Data);
}

// BLOAD stores from start to end inclusive, so the end is the last address;
// an empty file keeps an all-zero block.
static void AddAddressBlock(Tape& tape, const TapeData& data, uint64_t size) {
  if (data.ownAddresses) {
    AddWord(tape, data.start);
    AddWord(tape, data.end);
    AddWord(tape, data.execute);
    return;
  }
  AddWord(tape, 0);
  AddWord(tape, size == 0 ? 0 : static_cast<uint16_t>(size - 1));
  AddWord(tape, 0);
}

static void AddBlockStart(Tape& tape) {
  AddBlockGap(tape);
  AddTone(tape, ShortTone, false);
}

LayoutResult LayOutRawFile(TapeMode mode, std::vector<uint8_t> file,
                           const std::array<uint8_t, 6>& name, Tape& tape) {
  const uint64_t size = file.size();
  const TapeData data = ExamineDiskHeader(mode, file.data(), file.size(), size);
  if (mode == BSave && !data.ownAddresses && size > LargestRawBinary) return LayoutResult::TooLarge;
  const uint64_t begin = std::min(data.skip, size);
  const uint64_t body = std::min(data.limit, size - begin);

  tape = {};
  tape.bytes = std::move(file);
  AddFile(tape, name);
  AddTone(tape, LongTone, true);
  AddRepeatedByte(tape, TypeIdBytes[mode], TypeIdRepeats, PieceRole::Header);
  AddBytes(tape, name.data(), name.size(), PieceRole::Header);
  switch (mode) {
    case CSave:
      AddBlockStart(tape);
      AddStoredBytes(tape, begin, body, PieceRole::Data);
      AddRepeatedByte(tape, 0x00, CSaveTrailerLength, PieceRole::Data);
      break;
    case BSave:
      AddBlockStart(tape);
      AddAddressBlock(tape, data, size);
      AddStoredBytes(tape, begin, body, PieceRole::Data);
      break;
    case Save:
      // Every block holds 256 bytes; the last always has fill, so a text of
      // whole blocks ends with a block of fill alone.
      for (uint64_t at = 0;;) {
        AddBlockStart(tape);
        const uint64_t take = std::min(SaveBlockSize, body - at);
        AddStoredBytes(tape, begin + at, take, PieceRole::Data);
        at += take;
        if (take < SaveBlockSize) {
          AddRepeatedByte(tape, SaveFillByte, SaveBlockSize - take, PieceRole::Data);
          break;
        }
      }
      break;
  }
  return LayoutResult::Laid;
}
