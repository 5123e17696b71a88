#include "tsx/tsx_blocks.h"

#include <algorithm>
#include <array>
#include <optional>

#include "tape/msx_header.h"

namespace {

enum PlayedId : uint8_t {
  StandardData = 0x10,
  TurboData = 0x11,
  PureTone = 0x12,
  PulseSequence = 0x13,
  PureData = 0x14,
  DirectRecording = 0x15,
  Pause = 0x20,
  GroupStart = 0x21,
  GroupEnd = 0x22,
  StopIf48K = 0x2A,
  SignalLevel = 0x2B,
  Text = 0x30,
  Message = 0x31,
  ArchiveInfo = 0x32,
  HardwareType = 0x33,
  EmulationInfo = 0x34,
  CustomInfo = 0x35,
  Snapshot = 0x40,
  KansasCity = 0x4B,
  Glue = 0x5A,
};

// Blocks that follow the extension rule (a 4-byte length after the ID) and
// are known, though not all played.
constexpr std::array<uint8_t, 5> KnownExtended = {0x18, 0x19, StopIf48K, SignalLevel, KansasCity};

// Little-endian fields; a double word stays wide, so that adding to it
// cannot wrap.
uint32_t Triple(const uint8_t* p) { return Word(p) | uint32_t{p[2]} << 16; }
uint64_t Dword(const uint8_t* p) { return Triple(p) | uint64_t{p[3]} << 24; }

// A block kind whose length does not follow the extension rule: the bytes
// after the ID that hold its length, and the length they give.
struct LengthRule {
  uint8_t id;
  uint8_t head;
  uint64_t (*length)(const uint8_t* body);
};

constexpr LengthRule LengthRules[] = {
    {StandardData, 4, [](const uint8_t* b) -> uint64_t { return 4 + Word(b + 2); }},
    {TurboData, 0x12, [](const uint8_t* b) -> uint64_t { return 0x12 + Triple(b + 0x0F); }},
    {PureTone, 4, [](const uint8_t*) -> uint64_t { return 4; }},
    {PulseSequence, 1, [](const uint8_t* b) -> uint64_t { return 1 + 2 * uint64_t{b[0]}; }},
    {PureData, 0x0A, [](const uint8_t* b) -> uint64_t { return 0x0A + Triple(b + 7); }},
    {DirectRecording, 8, [](const uint8_t* b) -> uint64_t { return 8 + Triple(b + 5); }},
    {Pause, 2, [](const uint8_t*) -> uint64_t { return 2; }},
    {GroupStart, 1, [](const uint8_t* b) -> uint64_t { return 1 + uint64_t{b[0]}; }},
    {GroupEnd, 0, [](const uint8_t*) -> uint64_t { return 0; }},
    {0x23, 2, [](const uint8_t*) -> uint64_t { return 2; }},  // jump
    {LoopStart, 2, [](const uint8_t*) -> uint64_t { return 2; }},
    {LoopEnd, 0, [](const uint8_t*) -> uint64_t { return 0; }},
    {0x26, 2, [](const uint8_t* b) -> uint64_t { return 2 + 2 * Word(b); }},  // call sequence
    {0x27, 0, [](const uint8_t*) -> uint64_t { return 0; }},              // return from sequence
    {0x28, 2, [](const uint8_t* b) -> uint64_t { return 2 + Word(b); }},  // select block
    {Text, 1, [](const uint8_t* b) -> uint64_t { return 1 + uint64_t{b[0]}; }},
    {Message, 2, [](const uint8_t* b) -> uint64_t { return 2 + uint64_t{b[1]}; }},
    {ArchiveInfo, 2, [](const uint8_t* b) -> uint64_t { return 2 + Word(b); }},
    {HardwareType, 1, [](const uint8_t* b) -> uint64_t { return 1 + 3 * uint64_t{b[0]}; }},
    {EmulationInfo, 8, [](const uint8_t*) -> uint64_t { return 8; }},
    {CustomInfo, 0x14, [](const uint8_t* b) -> uint64_t { return 0x14 + Dword(b + 0x10); }},
    {Snapshot, 4, [](const uint8_t* b) -> uint64_t { return 4 + Triple(b + 1); }},
    {Glue, 9, [](const uint8_t*) -> uint64_t { return 9; }},
};

constexpr LengthRule ExtensionRule = {0, 4,
                                      [](const uint8_t* b) -> uint64_t { return 4 + Dword(b); }};

// The fixed timing of 0x10 blocks, the format's standard one: T-states of
// the pilot, sync and bit pulses, and the pilot's pulses before a header
// (flag byte below 0x80) and before data.
constexpr uint32_t StandardPilot = 2168, StandardSync1 = 667, StandardSync2 = 735;
constexpr uint16_t StandardZero = 855, StandardOne = 1710;
constexpr uint32_t HeaderPilotPulses = 8063, DataPilotPulses = 3223;
constexpr uint8_t HeaderFlagLimit = 0x80;
constexpr uint8_t PulsesPerSpectrumBit = 2;
constexpr int BitsPerByte = 8;

// The 0x4B block's coding bytes: pulses per 0 bit (high nibble) and per 1
// bit (low nibble), where 0 stands for 16; leading bits (7-6) and their value
// (5), trailing bits (4-3) and their value (2), most significant bit first (0).
constexpr uint8_t NibbleMask = 0x0F;
constexpr uint8_t NibbleZeroPulses = 16;
constexpr uint8_t KansasCityHead = 12;  // the block's fields after its length, before the data

constexpr uint32_t OnePulsesPerBit = 4;

uint8_t NibblePulses(unsigned nibble) {
  return nibble == 0 ? NibbleZeroPulses : static_cast<uint8_t>(nibble);
}

// The data of an MSX file header names a file: the current one while only
// the image's own name stands for it, a new one after that. The data block
// after a binary's header begins with its addresses. True for a header.
bool NoteFile(ImageLayout& layout, const uint8_t* data, uint64_t length) {
  Tape& tape = *layout.pulses.tape;
  const std::optional<TapeFile> file =
      length == FileHeaderLength ? FileOfHeader(data, length) : std::nullopt;
  if (!file) {
    if (layout.addressesAwaited && length >= AddressBlockLength) {
      tape.files.back().addresses = ReadAddressBlock(data);
    }
    layout.addressesAwaited = false;
    return false;
  }
  if (layout.fileNamed) {
    tape.files.push_back(*file);
  } else {
    tape.files.back() = *file;
  }
  layout.fileNamed = true;
  layout.addressesAwaited = file->kind == FileKind::Binary;
  return true;
}

// Bytes in the order of the bits of 0x10, 0x11 and 0x14: most significant
// first, the last byte sending only its first used bits.
PulseBits SpectrumBits(uint64_t first, uint64_t count, uint64_t usedBits, uint16_t zero,
                       uint16_t one) {
  PulseBits bits{};
  bits.firstByte = first;
  bits.byteCount = count;
  bits.lastByteBits = static_cast<uint8_t>(std::min<uint64_t>(usedBits, BitsPerByte));
  bits.msbFirst = true;
  bits.pulseTStates[0] = zero;
  bits.pulseTStates[1] = one;
  bits.pulsesPerBit[0] = bits.pulsesPerBit[1] = PulsesPerSpectrumBit;
  return bits;
}

void LayData(PulseLayout& pulses, const PulseBits& bits, uint16_t pauseMs) {
  LayPulseData(pulses, bits, PieceRole::Data);
  LayPause(pulses, pauseMs);
}

// Length (4), pause (2), pilot pulse (2), pilot pulses (2), 0-bit and
// 1-bit pulses (2 each), bit coding (1), byte coding (1), data.
bool LayKansasCity(ImageLayout& layout, const uint8_t* b, uint64_t body) {
  PulseLayout& pulses = layout.pulses;
  const uint64_t length = Dword(b);
  if (length < KansasCityHead) return false;
  const uint8_t bitCoding = b[14], byteCoding = b[15];
  PulseBits bits{};
  bits.firstByte = body + 4 + KansasCityHead;
  bits.byteCount = length - KansasCityHead;
  bits.lastByteBits = BitsPerByte;
  bits.pulseTStates[0] = Word(b + 10);
  bits.pulseTStates[1] = Word(b + 12);
  bits.pulsesPerBit[0] = NibblePulses(bitCoding >> 4);
  bits.pulsesPerBit[1] = NibblePulses(bitCoding & NibbleMask);
  bits.leadingBits = byteCoding >> 6;
  bits.leadingValue = (byteCoding >> 5) & 1;
  bits.trailingBits = (byteCoding >> 3) & 3;
  bits.trailingValue = (byteCoding >> 2) & 1;
  bits.msbFirst = (byteCoding & 1) != 0;
  uint16_t pilot = Word(b + 6);
  if (layout.msxBaud != 0) {
    const MsxPulses timed = MsxPulsesAt(layout.msxBaud);
    pilot = bits.pulseTStates[1] = timed.one;
    bits.pulseTStates[0] = timed.zero;
  }
  const uint8_t* data = b + 4 + KansasCityHead;
  const bool header = NoteFile(layout, data, bits.byteCount);
  LayPulses(pulses, pilot, Word(b + 8), PieceRole::Header);
  LayPulseData(pulses, bits, header ? PieceRole::Header : PieceRole::Data);
  LayPause(pulses, Word(b + 4));
  return true;
}

}  // namespace

MsxPulses MsxPulsesAt(uint32_t baud) {
  const uint64_t quarters = uint64_t{OnePulsesPerBit} * baud;
  const auto one = static_cast<uint16_t>((TStatesPerSecond + quarters / 2) / quarters);
  return {one, static_cast<uint16_t>(2 * one)};
}

BlockSize MeasureBlock(const std::vector<uint8_t>& image, uint64_t at) {
  const uint8_t id = image[at];
  const LengthRule* rule = std::find_if(std::begin(LengthRules), std::end(LengthRules),
                                        [id](const LengthRule& r) { return r.id == id; });
  const bool ruled = rule != std::end(LengthRules);
  const bool known =
      ruled || std::find(KnownExtended.begin(), KnownExtended.end(), id) != KnownExtended.end();
  if (!ruled) rule = &ExtensionRule;
  const BlockFit beyond = known ? BlockFit::CutShort : BlockFit::NoLength;
  const uint64_t body = at + 1;
  const uint64_t left = image.size() - body;
  if (rule->head > left) return {beyond, 0};
  const uint64_t length = rule->length(image.data() + body);
  if (length > left) return {beyond, 0};
  return {BlockFit::Whole, length};
}

bool LayBlock(ImageLayout& layout, uint8_t id, uint64_t body) {
  PulseLayout& pulses = layout.pulses;
  const uint8_t* b = pulses.tape->bytes.data() + body;
  switch (id) {
    case StandardData: {  // pause (2), data length (2), data
      const uint64_t count = Word(b + 2);
      // No data at all has no flag byte: the longer pilot, as for a header.
      const bool header = count == 0 || b[4] < HeaderFlagLimit;
      NoteFile(layout, b + 4, count);
      LayPulses(pulses, StandardPilot, header ? HeaderPilotPulses : DataPilotPulses,
                PieceRole::Header);
      LayPulses(pulses, StandardSync1, 1, PieceRole::Header);
      LayPulses(pulses, StandardSync2, 1, PieceRole::Header);
      LayData(pulses, SpectrumBits(body + 4, count, BitsPerByte, StandardZero, StandardOne),
              Word(b));
      return true;
    }
    case TurboData:  // pilot, sync 1, sync 2, 0 bit, 1 bit pulses and pilot pulses (2 each),
                     // used bits (1), pause (2), data length (3), data
      LayPulses(pulses, Word(b), Word(b + 10), PieceRole::Header);
      LayPulses(pulses, Word(b + 2), 1, PieceRole::Header);
      LayPulses(pulses, Word(b + 4), 1, PieceRole::Header);
      LayData(pulses, SpectrumBits(body + 0x12, Triple(b + 0x0F), b[12], Word(b + 6), Word(b + 8)),
              Word(b + 13));
      return true;
    case PureTone:  // pulse (2), pulses (2)
      LayPulses(pulses, Word(b), Word(b + 2), PieceRole::Header);
      return true;
    case PulseSequence:  // pulses (1), each pulse (2)
      for (uint64_t i = 0; i < b[0]; ++i) {
        LayPulses(pulses, Word(b + 1 + 2 * i), 1, PieceRole::Header);
      }
      return true;
    case PureData:  // 0 bit and 1 bit pulses (2 each), used bits (1), pause (2),
                    // data length (3), data
      LayData(pulses, SpectrumBits(body + 0x0A, Triple(b + 7), b[4], Word(b), Word(b + 2)),
              Word(b + 5));
      return true;
    case DirectRecording: {  // T-states a sample (2), pause (2), used bits (1),
                             // data length (3), data
      const auto sample = Word(b);
      PulseBits bits = SpectrumBits(body + 8, Triple(b + 5), b[4], sample, sample);
      bits.direct = true;
      LayData(pulses, bits, Word(b + 2));
      return true;
    }
    case Pause:  // milliseconds (2)
      if (Word(b) == 0) {
        LayStop(pulses);
      } else {
        LayPause(pulses, Word(b));
      }
      return true;
    case GroupEnd:
      // Where a group (a file) ends in silence, a loader on the MSX starts
      // and then waits for what comes next, as it would with the motor off.
      if (!pulses.edgeOpen) LayStop(pulses);
      return true;
    case SignalLevel:  // length (4), level (1)
      if (Dword(b) < 1) return false;
      pulses.level = b[4] == 0 ? PulseLevel::Low : PulseLevel::High;
      return true;
    case KansasCity:
      return LayKansasCity(layout, b, body);
    case GroupStart:  // sounds nothing, but what follows is a place to skip to
      pulses.groupOpen = true;
      return true;
    // Blocks that inform and do not sound; 0x2A is for a Spectrum 48K,
    // which an MSX is not.
    case StopIf48K:
    case Text:
    case Message:
    case ArchiveInfo:
    case HardwareType:
    case EmulationInfo:
    case CustomInfo:
    case Snapshot:
    case Glue:
      return true;
  }
  return false;
}
