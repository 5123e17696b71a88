#include "formats/rom_layout.h"

#include <algorithm>
#include <optional>

#include "tape/msx_header.h"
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

static std::optional<LayoutNote> Refusal(const std::vector<uint8_t>& rom) {
  if (rom.size() > LargestRom) return LayoutNote::RomMapper;
  if (std::find(std::begin(RomSizes), std::end(RomSizes), rom.size()) == std::end(RomSizes)) {
    return LayoutNote::RomSize;
  }
  if (!std::equal(std::begin(RomId), std::end(RomId), rom.begin())) return LayoutNote::RomNoHeader;
  return std::nullopt;
}

static void PutWord(std::vector<uint8_t>& bytes, uint64_t at, uint16_t word) {
  bytes[at] = static_cast<uint8_t>(word & LowByte);
  bytes[at + 1] = static_cast<uint8_t>(word >> BitsPerByte);
}

// The loader with this ROM's blocks, base and mirror filled in.
static std::vector<uint8_t> LoaderFor(const RomLoader& loader, uint64_t romSize, uint16_t base) {
  std::vector<uint8_t> code(loader.bytes, loader.bytes + loader.length);
  code[loader.blocksAt - loader.origin] = static_cast<uint8_t>(romSize / loader.blockLength);
  PutWord(code, loader.baseAt - loader.origin, base);
  const uint16_t mirror = romSize != PageSize ? 0 : base == Page1 ? Page2 : Page1;
  PutWord(code, loader.mirrorAt - loader.origin, mirror);
  return code;
}

Layout LayOutRom(std::vector<uint8_t> rom, const std::array<uint8_t, 6>& name) {
  if (const std::optional<LayoutNote> refusal = Refusal(rom)) return LaidOut({}, {{*refusal}});
  const RomLoader loader = TheRomLoader();
  const std::vector<uint8_t> code = LoaderFor(loader, rom.size(), RomBase(rom));
  const uint64_t romSize = rom.size();

  Tape tape;
  tape.bytes = std::move(rom);
  TapeFile loaderFile{name, FileKind::Binary};
  loaderFile.addresses = BinaryAddresses{
      loader.origin, static_cast<uint16_t>(loader.origin + code.size() - 1), loader.execute};
  AddFile(tape, loaderFile);
  AddTone(tape, LongTone, true);
  AddRepeatedByte(tape, TypeIdOf(FileKind::Binary), TypeIdRepeats, PieceRole::Header);
  AddBytes(tape, name.data(), name.size(), PieceRole::Header);
  AddBlockGap(tape);
  AddTone(tape, ShortTone, false);
  AddBytes(tape, AddressBlock(*loaderFile.addresses).data(), AddressBlockLength, PieceRole::Data);
  AddBytes(tape, code.data(), code.size(), PieceRole::Data);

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
