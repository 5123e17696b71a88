#pragma once
// What a layout met that the listener should be told, as values: the driver
// words them. Blocks are numbered from 1 in the order of the image.
#include <cstdint>

enum class LayoutNote : uint8_t {
  TooLarge,       // a raw binary beyond what BLOAD can store: nothing is laid out
  BlocksSkipped,  // count blocks that cannot play were passed over, the first block, id
  EndlessLoop,    // the loop that starts at block has no end: it plays once
  CutShort,       // block, id, of a known kind, runs beyond the end of the file
  NoLength,       // block, id, of a kind not known, has no length within the file
  OverLimit,      // block would go beyond what one image may lay out (hours of signal)
  TooManyBlocks,  // block of a CAS image goes beyond count, the blocks one image may lay out
  BadVersion,     // an image of version major.minor, not read: nothing is laid out
  NothingToPlay,  // the image holds no signal
  NotCasImage,    // a file named .cas holds no image: nothing is laid out
  NotTsxImage,    // a file named .tsx holds no image: nothing is laid out
  RomMapper,      // a ROM image over 32 KiB: it needs a mapper: nothing is laid out
  RomSize,        // a ROM image not of 8, 16 or 32 KiB: nothing is laid out
  RomNoHeader,    // a ROM image without "AB" at its start: nothing is laid out
  // A binary for the turbo tape that would overwrite the first stage or
  // BASIC's work area: nothing is laid out.
  TurboBinaryPlace,
  // Under --turbo, a tape that the MSX's own routines read: it plays at
  // count baud, not as turbo blocks.
  BiosSpeedOnly,
};

struct LayoutMessage {
  LayoutNote note;
  uint32_t block = 0;
  uint8_t id = 0;
  uint32_t count = 0;
  uint8_t major = 0, minor = 0;
  uint32_t hours = 0;
  bool operator==(const LayoutMessage&) const = default;
};
