#include "formats/turbo_layout.h"

#include <algorithm>
#include <optional>

#include "formats/loader_file.h"
#include "formats/lz4_pack.h"
#include "formats/rom_layout.h"
#include "formats/turbo_loader.h"
#include "tape/crc16.h"
#include "tape/msx_header.h"
#include "tape/turbo_format.h"

namespace {

constexpr int BitsPerByte = 8;
constexpr uint8_t LowByte = 0xFF;

// Where a moved stage may go: page 1 is BASIC's ROM, and BASIC's work area
// and the stack below it lie above the end.
constexpr uint32_t StageLowest = 0x8000;
constexpr uint32_t StageEnd = 0xF000;  // one past its highest byte

// What the first stage is told of the file it loads.
struct TurboTarget {
  uint16_t base;
  uint16_t length;
  uint16_t runAt;
  uint16_t mirror;
  uint8_t kind;
};

uint8_t LowOf(uint32_t word) { return static_cast<uint8_t>(word & LowByte); }
uint8_t HighOf(uint32_t word) { return static_cast<uint8_t>(word >> BitsPerByte & LowByte); }

uint64_t BlockCount(uint64_t size) { return (size + TurboBlockBytes - 1) / TurboBlockBytes; }

// The stage moved to origin, its own addresses' high bytes with it, told of
// the target.
LoaderCode StageFor(const TurboLoader& stage, uint16_t origin, const TurboTarget& target) {
  const auto pages = static_cast<uint8_t>((origin - stage.origin) / TurboLoaderPage);
  LoaderCode code{{stage.bytes, stage.bytes + stage.length},
                  origin,
                  static_cast<uint16_t>(stage.execute - stage.origin + origin)};
  for (size_t r = 0; r < stage.relocationCount; ++r) code.bytes[stage.relocations[r]] += pages;
  auto at = [&](uint16_t address) { return code.bytes.data() + (address - stage.origin); };
  *at(stage.blocksAt) = static_cast<uint8_t>(BlockCount(target.length));
  PutWord(at(stage.baseAt), target.base);
  PutWord(at(stage.lengthAt), target.length);
  PutWord(at(stage.startAt), target.runAt);
  PutWord(at(stage.mirrorAt), target.mirror);
  *at(stage.kindAt) = target.kind;
  return code;
}

// The bytes as the block carries them, and its flags.
struct Payload {
  std::vector<uint8_t> bytes;
  uint8_t flags;
};

// Packed where that is shorter: the tape is shorter by every byte saved.
Payload PayloadOf(const uint8_t* bytes, size_t count) {
  std::vector<uint8_t> packed = PackLz4(bytes, count);
  if (packed.size() < count) return {std::move(packed), TurboPacked};
  return {{bytes, bytes + count}, 0};
}

// Pilot, mark, header, payload and its check: a group of its own.
void AddBlock(Tape& tape, uint8_t number, const Payload& payload) {
  const auto length = static_cast<uint32_t>(payload.bytes.size());
  const uint8_t header[TurboHeaderBytes] = {
      number, payload.flags, LowOf(length), HighOf(length),
      TurboHeaderCheck(number, payload.flags, LowOf(length), HighOf(length))};
  const uint16_t crc =
      Crc16(payload.bytes.data(), payload.bytes.size(), Crc16(header, TurboHeaderBytes));
  const uint8_t check[TurboCheckBytes] = {HighOf(crc), LowOf(crc)};
  AddTurboPilot(tape, number == 1 ? FirstPilotMs : PilotMs, true);
  AddTurboMark(tape);
  AddTurboBytes(tape, header, TurboHeaderBytes, PieceRole::Header);
  AddTurboBytes(tape, payload.bytes.data(), payload.bytes.size(), PieceRole::Data);
  AddTurboBytes(tape, check, TurboCheckBytes, PieceRole::Data);
}

Layout LayOutTurbo(const std::vector<uint8_t>& bytes, uint16_t origin, const TurboTarget& target,
                   const std::array<uint8_t, 6>& name, uint32_t speed) {
  Tape tape;
  tape.turboSpeed = speed;
  // At 3600 baud the stage's 1.5 KiB take 4.6 s: tones as long as an MSX's
  // own would add 6 s more to every turbo load.
  AddLoaderFile(tape, name, StageFor(TheTurboLoader(), origin, target), LeadIn::Brief);
  AddFile(tape, TapeFile{name, FileKind::NoHeader});
  for (uint64_t first = 0, number = 1; first < bytes.size(); first += TurboBlockBytes, ++number) {
    const uint64_t count = std::min<uint64_t>(TurboBlockBytes, bytes.size() - first);
    AddBlock(tape, static_cast<uint8_t>(number), PayloadOf(bytes.data() + first, count));
  }
  AddTurboPilot(tape, TailMs, false);
  return LaidOut(std::move(tape));
}

// Whether [first, last] and [otherFirst, otherLast] share an address.
bool Overlap(uint32_t first, uint32_t last, uint32_t otherFirst, uint32_t otherLast) {
  return first <= otherLast && otherFirst <= last;
}

// The page nearest the stage's own origin, above before below, where the
// stage, its buffer and loops included, leaves [first, last] alone.
std::optional<uint16_t> StageOriginBeside(const TurboLoader& stage, uint32_t first, uint32_t last) {
  const uint32_t size = stage.bufferEnd - stage.origin;
  auto fits = [&](int64_t origin) {
    return origin >= StageLowest && origin + size <= StageEnd &&
           !Overlap(static_cast<uint32_t>(origin), static_cast<uint32_t>(origin + size - 1), first,
                    last);
  };
  for (int64_t distance = 0; stage.origin + distance + size <= StageEnd ||
                             stage.origin - distance >= int64_t{StageLowest};
       distance += TurboLoaderPage) {
    for (const int64_t origin : {stage.origin + distance, stage.origin - distance}) {
      if (fits(origin)) return static_cast<uint16_t>(origin);
    }
  }
  return std::nullopt;
}

}  // namespace

Layout LayOutTurboRom(std::vector<uint8_t> rom, const std::array<uint8_t, 6>& name,
                      uint32_t speed) {
  if (const std::optional<LayoutNote> refusal = RomRefusal(rom)) return LaidOut({}, {{*refusal}});
  const uint16_t base = RomBase(rom);
  const TurboTarget target{base, static_cast<uint16_t>(rom.size()), 0, RomMirror(rom.size(), base),
                           TurboLoadsRom};
  return LayOutTurbo(rom, TheTurboLoader().origin, target, name, speed);
}

Layout LayOutTurboBinary(std::vector<uint8_t> bytes, const BinaryAddresses& addresses,
                         const std::array<uint8_t, 6>& name, uint32_t speed) {
  const TurboLoader stage = TheTurboLoader();
  std::optional<uint16_t> origin = stage.origin;
  if (!bytes.empty()) {
    const uint64_t last = uint64_t{addresses.start} + bytes.size() - 1;
    origin = last > TurboBinaryLast
                 ? std::nullopt
                 : StageOriginBeside(stage, addresses.start, static_cast<uint32_t>(last));
  }
  if (!origin) return LaidOut({}, {{LayoutNote::TurboBinaryPlace}});
  const TurboTarget target{addresses.start, static_cast<uint16_t>(bytes.size()), addresses.execute,
                           0, TurboLoadsBinary};
  return LayOutTurbo(bytes, *origin, target, name, speed);
}
