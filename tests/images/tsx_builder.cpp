/*
 * Builds a TSX image by appending to one byte vector, which the constructor starts with the file
 * header. The block methods write an ID and then their fields through the little-endian writers,
 * and return the builder so that calls chain. The order of the calls is the order in the image,
 * and nothing checks that groups or loops are paired. ReadToTheEnd stands apart from the builder
 * and judges the messages that a reading of an image gave.
 */
#include "tests/images/tsx_builder.h"

#include <algorithm>

TsxBuilder::TsxBuilder(uint8_t major, uint8_t minor)
    : bytes_{'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A, major, minor} {}

TsxBuilder& TsxBuilder::Byte(uint8_t value) {
  bytes_.push_back(value);
  return *this;
}
TsxBuilder& TsxBuilder::Word(uint16_t value) {
  // The low byte goes first: 729, which is 0x02D9, is written as D9 02.
  return Byte(value & 0xFF).Byte(static_cast<uint8_t>(value >> 8));
}
TsxBuilder& TsxBuilder::Triple(uint32_t value) {
  // Writes three bytes and drops the bits above the 24th, so 0x012345 becomes 45 23 01.
  return Word(value & 0xFFFF).Byte(static_cast<uint8_t>(value >> 16));
}
TsxBuilder& TsxBuilder::Dword(uint32_t value) {
  return Word(value & 0xFFFF).Word(static_cast<uint16_t>(value >> 16));
}
TsxBuilder& TsxBuilder::Data(const ImageBytes& data) {
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  return *this;
}

// The length field has 16 bits, so it matches the data only up to 65535 bytes; the data itself is
// appended whole.
TsxBuilder& TsxBuilder::StandardData(uint16_t pauseMs, const ImageBytes& data) {
  return Byte(0x10).Word(pauseMs).Word(static_cast<uint16_t>(data.size())).Data(data);
}
TsxBuilder& TsxBuilder::TurboData(uint16_t pilot, uint16_t sync1, uint16_t sync2, uint16_t zero,
                                  uint16_t one, uint16_t pilotPulses, uint8_t usedBits,
                                  uint16_t pauseMs, const ImageBytes& data) {
  return Byte(0x11)
      .Word(pilot)
      .Word(sync1)
      .Word(sync2)
      .Word(zero)
      .Word(one)
      .Word(pilotPulses)
      .Byte(usedBits)
      .Word(pauseMs)
      .Triple(static_cast<uint32_t>(data.size()))
      .Data(data);
}
TsxBuilder& TsxBuilder::PureTone(uint16_t pulse, uint16_t count) {
  return Byte(0x12).Word(pulse).Word(count);
}
TsxBuilder& TsxBuilder::PulseSequence(const std::vector<uint16_t>& pulses) {
  // The count is a single byte, so a sequence must have at most 255 pulses for the count to agree
  // with the words after it.
  Byte(0x13).Byte(static_cast<uint8_t>(pulses.size()));
  for (uint16_t pulse : pulses) Word(pulse);
  return *this;
}
TsxBuilder& TsxBuilder::PureData(uint16_t zero, uint16_t one, uint8_t usedBits, uint16_t pauseMs,
                                 const ImageBytes& data) {
  return Byte(0x14)
      .Word(zero)
      .Word(one)
      .Byte(usedBits)
      .Word(pauseMs)
      .Triple(static_cast<uint32_t>(data.size()))
      .Data(data);
}
TsxBuilder& TsxBuilder::DirectRecording(uint16_t sample, uint16_t pauseMs, uint8_t usedBits,
                                        const ImageBytes& data) {
  return Byte(0x15)
      .Word(sample)
      .Word(pauseMs)
      .Byte(usedBits)
      .Triple(static_cast<uint32_t>(data.size()))
      .Data(data);
}
TsxBuilder& TsxBuilder::Pause(uint16_t ms) { return Byte(0x20).Word(ms); }
TsxBuilder& TsxBuilder::GroupStart(const std::string& name) {
  // The name's length is one byte as well, which holds for names of up to 255 characters.
  return Byte(0x21).Byte(static_cast<uint8_t>(name.size())).Data({name.begin(), name.end()});
}
TsxBuilder& TsxBuilder::GroupEnd() { return Byte(0x22); }
TsxBuilder& TsxBuilder::LoopStart(uint16_t repetitions) { return Byte(0x24).Word(repetitions); }
TsxBuilder& TsxBuilder::LoopEnd() { return Byte(0x25); }
// The Dword is the length of the body that follows, here just the level's one byte.
TsxBuilder& TsxBuilder::SignalLevel(uint8_t level) { return Byte(0x2B).Dword(1).Byte(level); }
TsxBuilder& TsxBuilder::Text(const std::string& text) {
  return Byte(0x30).Byte(static_cast<uint8_t>(text.size())).Data({text.begin(), text.end()});
}
TsxBuilder& TsxBuilder::Message(uint8_t seconds, const std::string& text) {
  return Byte(0x31)
      .Byte(seconds)
      .Byte(static_cast<uint8_t>(text.size()))
      .Data({text.begin(), text.end()});
}
// The length word covers the count of strings, the kind, the text's length byte and the text:
// three letters give 1 + 2 + 3 = 6. The text's own length must fit in a byte.
TsxBuilder& TsxBuilder::ArchiveInfo(uint8_t kind, const std::string& text) {
  // The block's length, one string: its kind, its length, its text.
  return Byte(0x32)
      .Word(static_cast<uint16_t>(1 + 2 + text.size()))
      .Byte(1)
      .Byte(kind)
      .Byte(static_cast<uint8_t>(text.size()))
      .Data({text.begin(), text.end()});
}
TsxBuilder& TsxBuilder::HardwareType(uint8_t type, uint8_t id, uint8_t info) {
  // The first 1 is the number of entries; the three bytes after it are that entry.
  return Byte(0x33).Byte(1).Byte(type).Byte(id).Byte(info);
}
TsxBuilder& TsxBuilder::CustomInfo(const std::string& id, const ImageBytes& data) {
  std::string padded = id;
  // The resize also cuts an ID longer than 16 characters, so the length field after it stays at
  // its fixed place.
  padded.resize(16, ' ');  // the format's ID field of 0x10 bytes
  return Byte(0x35)
      .Data({padded.begin(), padded.end()})
      .Dword(static_cast<uint32_t>(data.size()))
      .Data(data);
}
// Five words and two bytes make up the twelve, so three bytes of data give a length of 15. The ID
// and the length field itself are not counted.
TsxBuilder& TsxBuilder::KansasCity(uint16_t pauseMs, uint16_t pilot, uint16_t pilotPulses,
                                   uint16_t zero, uint16_t one, uint8_t bitCoding,
                                   uint8_t byteCoding, const ImageBytes& data) {
  // The length counts the twelve bytes of fields after it, then the data.
  return Byte(0x4B)
      .Dword(static_cast<uint32_t>(12 + data.size()))
      .Word(pauseMs)
      .Word(pilot)
      .Word(pilotPulses)
      .Word(zero)
      .Word(one)
      .Byte(bitCoding)
      .Byte(byteCoding)
      .Data(data);
}
TsxBuilder& TsxBuilder::MsxBlock(uint16_t pauseMs, uint16_t pilotPulses, const ImageBytes& data) {
  // MsxOnePulse is passed twice because the pilot is made of the same pulses as a 1 bit.
  return KansasCity(pauseMs, MsxOnePulse, pilotPulses, MsxZeroPulse, MsxOnePulse, MsxBitCoding,
                    MsxByteCoding, data);
}
TsxBuilder& TsxBuilder::Glue() {
  // The ID 0x5A is the letter Z, so the ten bytes written equal the header of a default builder.
  // The version here stays 1.21 whatever the constructor was given.
  return Byte(0x5A).Data({'X', 'T', 'a', 'p', 'e', '!', 0x1A, 1, 21});
}
TsxBuilder& TsxBuilder::Extended(uint8_t id, const ImageBytes& body) {
  // The length is that of the body alone, so an empty body gives the ID and four zero bytes.
  return Byte(id).Dword(static_cast<uint32_t>(body.size())).Data(body);
}

// Messages with other notes do not count against the image, and an empty list gives true.
bool ReadToTheEnd(const std::vector<LayoutMessage>& messages) {
  return std::none_of(messages.begin(), messages.end(), [](const LayoutMessage& m) {
    return m.note == LayoutNote::CutShort || m.note == LayoutNote::NoLength ||
           m.note == LayoutNote::OverLimit || m.note == LayoutNote::BadVersion;
  });
}
