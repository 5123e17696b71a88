#include "formats/loader_file.h"

#include "tape/msx_header.h"

void AddLoaderFile(Tape& tape, const std::array<uint8_t, 6>& name, const LoaderCode& code,
                   LeadIn leadIn) {
  const bool brief = leadIn == LeadIn::Brief;
  TapeFile file{name, FileKind::Binary};
  file.addresses = BinaryAddresses{
      code.origin, static_cast<uint16_t>(code.origin + code.bytes.size() - 1), code.execute};
  AddFile(tape, file);
  AddTone(tape, brief ? BriefLongTone : LongTone, true);
  AddRepeatedByte(tape, TypeIdOf(FileKind::Binary), TypeIdRepeats, PieceRole::Header);
  AddBytes(tape, name.data(), name.size(), PieceRole::Header);
  AddBlockGap(tape);
  AddTone(tape, brief ? BriefShortTone : ShortTone, false);
  AddBytes(tape, AddressBlock(*file.addresses).data(), AddressBlockLength, PieceRole::Data);
  AddBytes(tape, code.bytes.data(), code.bytes.size(), PieceRole::Data);
}
