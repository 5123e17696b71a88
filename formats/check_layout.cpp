#include "formats/check_layout.h"

#include <cstdio>

#include "formats/checker.h"
#include "formats/loader_file.h"
#include "tape/turbo_format.h"

namespace {

constexpr int BitsPerByte = 8;
constexpr uint32_t MillisecondsPerSecond = 1000;
constexpr uint8_t FirstBiosPart = static_cast<uint8_t>(CheckPart::Bios1200);
constexpr uint8_t FirstTurboPart = static_cast<uint8_t>(CheckPart::Turbo4000);
constexpr size_t NameLength = 6;
constexpr size_t NumberTextLength = 16;  // room for any number, cut to the name's length

constexpr uint8_t NumberOf(CheckPart part) { return static_cast<uint8_t>(part); }

static_assert(FirstBiosPart + CheckBiosBauds.size() == FirstTurboPart);
static_assert(FirstTurboPart + TurboSpeeds.size() == CheckPartCount + 1);

constexpr uint8_t FirstBitOfByte = 0x80;

// Whole bits, or whole cycles, of a rate in the milliseconds.
constexpr uint64_t BitsIn(uint32_t perSecond, uint32_t milliseconds) {
  return uint64_t{perSecond} * milliseconds / MillisecondsPerSecond;
}
constexpr uint64_t CyclesIn(uint32_t hz, uint32_t milliseconds) { return BitsIn(hz, milliseconds); }

// Every part's bits fill whole bytes, which carry them to the renderer.
constexpr bool WholeBytes() {
  for (const int32_t baud : CheckBiosBauds) {
    if (BitsIn(static_cast<uint32_t>(baud), BiosPartMs) % BitsPerByte != 0) return false;
  }
  for (const uint32_t speed : TurboSpeeds) {
    if (BitsIn(speed, TurboPartMs) % BitsPerByte != 0) return false;
  }
  return true;
}
static_assert(WholeBytes());

std::array<uint8_t, 6> NameOf(const char* text) {
  std::array<uint8_t, 6> name = BlankName;
  for (size_t i = 0; i < NameLength && text[i] != '\0'; ++i)
    name[i] = static_cast<uint8_t>(text[i]);
  return name;
}

void AddBody(Tape& tape, CheckPart part) {
  if (part == CheckPart::Polarity) {
    AddCycles(tape, PolarityCycle, CyclesIn(PolarityHz, PolarityMs), false);
  } else if (const int32_t baud = BiosBaudOf(part); baud != 0) {
    const std::vector<uint8_t> bytes =
        CheckBitBytes(BitsIn(static_cast<uint32_t>(baud), BiosPartMs));
    AddBiosBits(tape, bytes.data(), bytes.size(), baud);
  } else {
    const uint32_t speed = TurboSpeedOfPart(part);
    const std::vector<uint8_t> bytes = CheckBitBytes(BitsIn(speed, TurboPartMs));
    AddTurboBitsAt(tape, speed, CheckTurboPilotMs, bytes.data(), bytes.size());
  }
}

}  // namespace

int32_t BiosBaudOf(CheckPart part) {
  const int at = NumberOf(part) - FirstBiosPart;
  return at >= 0 && at < static_cast<int>(CheckBiosBauds.size()) ? CheckBiosBauds[at] : 0;
}

uint32_t TurboSpeedOfPart(CheckPart part) {
  const int at = NumberOf(part) - FirstTurboPart;
  return at >= 0 && at < static_cast<int>(TurboSpeeds.size()) ? TurboSpeeds[at] : 0;
}

std::array<uint8_t, 6> CheckPartName(CheckPart part) {
  char text[NumberTextLength];
  if (const int32_t baud = BiosBaudOf(part); baud != 0) {
    std::snprintf(text, sizeof text, "B%d", static_cast<int>(baud));
  } else if (const uint32_t speed = TurboSpeedOfPart(part); speed != 0) {
    std::snprintf(text, sizeof text, "T%u", static_cast<unsigned>(speed));
  } else {
    return NameOf("POLAR");
  }
  return NameOf(text);
}

std::vector<uint8_t> CheckBitBytes(uint64_t bits) {
  std::vector<uint8_t> bytes(bits / BitsPerByte, 0);
  uint16_t state = CheckLfsrSeed;
  for (uint64_t i = 0; i < bytes.size() * BitsPerByte; ++i) {
    if (NextCheckBit(state)) bytes[i / BitsPerByte] |= FirstBitOfByte >> (i % BitsPerByte);
  }
  return bytes;
}

Layout LayOutCheck() {
  const Checker checker = TheChecker();
  Tape tape;
  AddLoaderFile(tape, CheckerName,
                {{checker.bytes, checker.bytes + checker.length}, checker.origin, checker.execute},
                LeadIn::Brief);
  AddHold(tape, CheckerPauseMs, true);
  for (uint8_t number = 1; number <= CheckPartCount; ++number) {
    const auto part = static_cast<CheckPart>(number);
    AddFile(tape, TapeFile{CheckPartName(part), FileKind::NoHeader});
    AddCycles(tape, LeadCycle, CyclesIn(LeadHz, number == 1 ? FirstLeadMs : LeadMs), true);
    AddCycles(tape, IndexCycle, number, false);
    AddCycles(tape, LeadCycle, IndexEndCycles, false);
    AddBody(tape, part);
  }
  AddCycles(tape, LeadCycle, CyclesIn(LeadHz, CheckTailMs), false);
  return LaidOut(std::move(tape));
}
