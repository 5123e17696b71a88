#include "formats/rom_layout.h"

#include <algorithm>

#include "tape/msx_header.h"
#include "formats/loader_file.h"
#include "formats/rom_loader.h"

constexpr uint16_t Page1 = 0x4000;
constexpr uint16_t Page2 = 0x8000;
constexpr uint16_t PageEnd = 0xC000;
constexpr uint32_t PageSize = 16 * RomKiB;
constexpr uint32_t RomSizes[] = {8 * RomKiB, 16 * RomKiB, 32 * RomKiB};
constexpr uint8_t RomId[] = {'A', 'B'};
constexpr int HeaderEntries = 4;  // INIT, STATEMENT, DEVICE, TEXT
constexpr int FirstEntryAt = 2;
constexpr int EntryLength = 2;
constexpr int BitsPerByte = 8;
constexpr uint8_t LowByte = 0xFF;

uint16_t RomBase(const std::vector<uint8_t>& rom) {
  if (rom.size() > PageSize) return Page1;
  bool any = false;
  for (int entry = 0; entry < HeaderEntries; ++entry) {
    const uint16_t address = Word(rom.data() + FirstEntryAt + entry * EntryLength);
    if (address == 0) continue;
    if (address < Page2 || address >= PageEnd) return Page1;
    any = true;
  }
  return any ? Page2 : Page1;
}

uint16_t RomMirror(uint64_t romSize, uint16_t base) {
  return romSize != PageSize ? 0 : base == Page1 ? Page2 : Page1;
}

std::optional<LayoutNote> RomRefusal(const std::vector<uint8_t>& rom) {
  if (rom.size() > LargestRom) return LayoutNote::RomMapper;
  if (std::find(std::begin(RomSizes), std::end(RomSizes), rom.size()) == std::end(RomSizes)) {
    return LayoutNote::RomSize;
  }
  if (!std::equal(std::begin(RomId), std::end(RomId), rom.begin())) return LayoutNote::RomNoHeader;
  return std::nullopt;
}

// The loader with this ROM's blocks, base and mirror filled in.
static LoaderCode LoaderFor(const RomLoader& loader, uint64_t romSize, uint16_t base) {
  LoaderCode code{{loader.bytes, loader.bytes + loader.length}, loader.origin, loader.execute};
  auto at = [&code](uint16_t address) { return code.bytes.data() + (address - code.origin); };
  *at(loader.blocksAt) = static_cast<uint8_t>(romSize / loader.blockLength);
  PutWord(at(loader.baseAt), base);
  PutWord(at(loader.mirrorAt), RomMirror(romSize, base));
  return code;
}

Layout LayOutRom(std::vector<uint8_t> rom, const std::array<uint8_t, 6>& name) {
  if (const std::optional<LayoutNote> refusal = RomRefusal(rom)) return LaidOut({}, {{*refusal}});
  const RomLoader loader = TheRomLoader();
  const LoaderCode code = LoaderFor(loader, rom.size(), RomBase(rom));
  const uint64_t romSize = rom.size();

  Tape tape;
  tape.bytes = std::move(rom);
  AddLoaderFile(tape, name, code, LeadIn::Standard);

  AddFile(tape, TapeFile{name, FileKind::NoHeader});
  AddHold(tape, LoaderStartPauseMs, true);
  const uint64_t blocks = romSize / loader.blockLength;
  for (uint64_t block = 0; block < blocks; ++block) {
    const uint64_t first = block * loader.blockLength;
    const uint8_t number = static_cast<uint8_t>(block + 1);
    uint16_t sum = number;
    for (uint64_t i = 0; i < loader.blockLength; ++i) sum += tape.bytes[first + i];
    AddTone(tape, LongTone, block > 0);
    AddBytes(tape, &number, 1, PieceRole::Data);
    AddStoredBytes(tape, first, loader.blockLength, PieceRole::Data);
    const uint8_t check[] = {static_cast<uint8_t>(sum & LowByte),
                             static_cast<uint8_t>(sum >> BitsPerByte)};
    AddBytes(tape, check, sizeof check, PieceRole::Data);
  }
  return LaidOut(std::move(tape));
}
