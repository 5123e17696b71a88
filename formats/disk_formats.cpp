#include "formats/disk_formats.h"

#include "tape/msx_header.h"

// Disk BASIC marks a tokenized program file with this first byte.
constexpr uint8_t TokenizedMarker = 0xFF;
// MSX BASIC places the program area here; line links are addresses in it.
constexpr uint32_t ProgramArea = 0x8001;
// Link, line number and the line's closing 0x00: the shortest line.
constexpr uint32_t ShortestLine = 5;

// Disk BSAVE's first byte, followed by the address block tape keeps.
constexpr uint8_t BinaryMarker = 0xFE;
constexpr uint64_t BinaryHeaderLength = 1 + AddressBlockLength;
// Some disk tools round a binary file up to a whole record; more than this
// after the data means the header is not one.
constexpr uint64_t BinaryTailAllowance = 255;

// The length of the program image from its first link to its 00 00 end link,
// when the links chain forward through it; 0 when they do not.
static uint64_t ProgramImageLength(const uint8_t* image, uint64_t length) {
  uint64_t line = 0;
  while (line + 2 <= length) {
    const uint16_t link = Word(image + line);
    if (link == 0) return line + 2;
    if (link < ProgramArea + line + ShortestLine) return 0;
    const uint64_t next = link - ProgramArea;
    if (next + 2 > length || image[next - 1] != 0x00) return 0;
    line = next;
  }
  return 0;
}

TapeData ExamineDiskHeader(TapeMode mode, const uint8_t* head, size_t headLength,
                           uint64_t fileSize) {
  TapeData data;
  if (mode == CSave && headLength >= 1 && head[0] == TokenizedMarker) {
    const uint64_t image = ProgramImageLength(head + 1, headLength - 1);
    if (image != 0) {
      data.skip = 1;
      data.limit = image;
    }
  } else if (mode == BSave && headLength >= BinaryHeaderLength && head[0] == BinaryMarker) {
    const BinaryAddresses own = ReadAddressBlock(head + 1);
    const uint16_t start = own.start, end = own.end;
    const uint64_t bytes = static_cast<uint64_t>(end) - start + 1;
    const uint64_t body = fileSize - BinaryHeaderLength;  // checked below before use
    if (fileSize >= BinaryHeaderLength && start <= end && body >= bytes &&
        body - bytes <= BinaryTailAllowance) {
      data.skip = BinaryHeaderLength;
      data.limit = bytes;
      data.ownAddresses = true;
      data.start = start;
      data.end = end;
      data.execute = own.execute;
    }
  }
  return data;
}
