#pragma once
// TSX images for the tests, built block by block from the format's block
// layouts: every image the tests play is made here, none comes from
// elsewhere.
#include <cstdint>
#include <string>
#include <vector>

#include "tape/layout_message.h"

using ImageBytes = std::vector<uint8_t>;

// The timing of an MSX block at 1200 baud in T-states: a pilot and 1-bit
// pulse, a 0-bit pulse, and the coding bytes (two pulses a 0 bit, four a 1
// bit; one 0 bit before a byte, two 1 bits after, least significant first).
constexpr uint16_t MsxOnePulse = 729;
constexpr uint16_t MsxZeroPulse = 1458;
constexpr uint8_t MsxBitCoding = 0x24;
constexpr uint8_t MsxByteCoding = 0x54;

class TsxBuilder {
 public:
  explicit TsxBuilder(uint8_t major = 1, uint8_t minor = 21);
  const ImageBytes& bytes() const { return bytes_; }

  // Bytes as they stand, little endian for the wider ones.
  TsxBuilder& Byte(uint8_t value);
  TsxBuilder& Word(uint16_t value);
  TsxBuilder& Triple(uint32_t value);
  TsxBuilder& Dword(uint32_t value);
  TsxBuilder& Data(const ImageBytes& data);

  // Blocks, by ID.
  TsxBuilder& StandardData(uint16_t pauseMs, const ImageBytes& data);  // 0x10
  TsxBuilder& TurboData(uint16_t pilot, uint16_t sync1, uint16_t sync2, uint16_t zero, uint16_t one,
                        uint16_t pilotPulses, uint8_t usedBits, uint16_t pauseMs,
                        const ImageBytes& data);                   // 0x11
  TsxBuilder& PureTone(uint16_t pulse, uint16_t count);            // 0x12
  TsxBuilder& PulseSequence(const std::vector<uint16_t>& pulses);  // 0x13
  TsxBuilder& PureData(uint16_t zero, uint16_t one, uint8_t usedBits, uint16_t pauseMs,
                       const ImageBytes& data);  // 0x14
  TsxBuilder& DirectRecording(uint16_t sample, uint16_t pauseMs, uint8_t usedBits,
                              const ImageBytes& data);                    // 0x15
  TsxBuilder& Pause(uint16_t ms);                                         // 0x20
  TsxBuilder& GroupStart(const std::string& name);                        // 0x21
  TsxBuilder& GroupEnd();                                                 // 0x22
  TsxBuilder& LoopStart(uint16_t repetitions);                            // 0x24
  TsxBuilder& LoopEnd();                                                  // 0x25
  TsxBuilder& SignalLevel(uint8_t level);                                 // 0x2B
  TsxBuilder& Text(const std::string& text);                              // 0x30
  TsxBuilder& Message(uint8_t seconds, const std::string& text);          // 0x31
  TsxBuilder& ArchiveInfo(uint8_t kind, const std::string& text);         // 0x32, one string
  TsxBuilder& HardwareType(uint8_t type, uint8_t id, uint8_t info);       // 0x33, one entry
  TsxBuilder& CustomInfo(const std::string& id, const ImageBytes& data);  // 0x35
  TsxBuilder& KansasCity(uint16_t pauseMs, uint16_t pilot, uint16_t pilotPulses, uint16_t zero,
                         uint16_t one, uint8_t bitCoding, uint8_t byteCoding,
                         const ImageBytes& data);  // 0x4B
  // A 0x4B block as an MSX writes one at 1200 baud.
  TsxBuilder& MsxBlock(uint16_t pauseMs, uint16_t pilotPulses, const ImageBytes& data);
  TsxBuilder& Glue();  // 0x5A
  // A block by the extension rule: the ID, a 4-byte length, the body.
  TsxBuilder& Extended(uint8_t id, const ImageBytes& body);

 private:
  ImageBytes bytes_;
};

// Whether the layout read an image to its end: no message says that it
// stopped before a block, or did not read the image at all.
bool ReadToTheEnd(const std::vector<LayoutMessage>& messages);
