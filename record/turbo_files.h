#pragma once
// The files the turbo blocks of a recording make: each the blocks after a
// first stage (formats/turbo_loader.h) found among the BIOS's files, numbered
// 1 to the count the stage was given, unpacked and put together; blocks
// before any stage make one of their own, as many as their highest number.
// A block read more than once (played again after a skip back) counts as
// read clean when any copy of it was.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "decode/read_block.h"
#include "decode/turbo_block.h"
#include "formats/found_files.h"

enum class TurboKind : uint8_t {
  Rom,
  Binary,
  Unknown,  // no first stage was read: what the blocks hold is all there is
};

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

struct TurboFile {
  std::array<uint8_t, 6> name{};  // the stage's, or blank
  TurboKind kind = TurboKind::Unknown;
  BinaryAddresses addresses{};   // Binary: where it loads and runs
  std::optional<size_t> stage;   // the first stage, an index into the files found
  std::vector<TurboPart> parts;  // numbers 1 to N, in order
  // The file's bytes, a block not read as zeros so that those after it keep
  // their place (where its size is known).
  std::vector<uint8_t> bytes;
  bool InDoubt() const;
  // As --extract writes it: a ROM as it is, a binary as a disk BSAVE file.
  std::vector<uint8_t> Extracted() const;
};

// The BIOS's blocks but those whose data begins inside a turbo block: a
// turbo pilot is a tone to the BIOS's reader, and what it reads after it no
// block.
std::vector<ReadBlock> OutsideTurboBlocks(std::vector<ReadBlock> blocks,
                                          const std::vector<TurboBlock>& turbo);

std::vector<TurboFile> FindTurboFiles(const std::vector<ReadBlock>& blocks,
                                      const std::vector<FoundFile>& files,
                                      const std::vector<TurboBlock>& turbo);
