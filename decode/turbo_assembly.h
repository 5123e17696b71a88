#pragma once
// The turbo blocks of one file (tape/turbo_format.h) put together by their
// numbers, each unpacked where its flags say: block n holds the file's
// bytes from (n - 1) * TurboBlockBytes on. A block read more than once
// (played again after a skip back) counts as read clean when any copy of
// it was.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "decode/turbo_block.h"

enum class TurboDoubt : uint8_t {
  None,
  Missing,  // no copy was read
  Cut,      // the signal stopped inside it
  Check,    // its CRC-16 failed
  Size,     // it does not unpack to the bytes of its place in the file
};

// One block of the file, by its number: the copy taken (an index into the
// turbo blocks given; none when no copy was read) and what is wrong with it.
struct TurboPart {
  uint8_t number = 0;
  std::optional<size_t> block;
  TurboDoubt doubt = TurboDoubt::None;
};

struct TurboAssembly {
  std::vector<TurboPart> parts;  // numbers 1 to the count, in order
  // The file's bytes, a block not read as zeros so that those after it
  // keep their place (where its size is known).
  std::vector<uint8_t> bytes;
};

// Of the blocks in turbo, those at the indexes copies, numbered 1 to count;
// length: the file's bytes, where known (without it, a block but the last
// holds TurboBlockBytes).
TurboAssembly AssembleTurboBlocks(const std::vector<TurboBlock>& turbo,
                                  const std::vector<size_t>& copies, uint8_t count,
                                  std::optional<size_t> length);
