#pragma once
// The files the turbo blocks of a recording make: each the blocks after a
// first stage (formats/turbo_stage.h) found among the BIOS's files,
// numbered 1 to the count the stage was given and put together
// (decode/turbo_assembly.h); blocks before any stage make one of their own,
// as many as their highest number.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "decode/read_block.h"
#include "decode/turbo_assembly.h"
#include "decode/turbo_block.h"
#include "formats/found_files.h"

enum class TurboKind : uint8_t {
  Rom,
  Binary,
  Unknown,  // no first stage was read: what the blocks hold is all there is
};

struct TurboFile {
  std::array<uint8_t, 6> name{};  // the stage's, or blank
  TurboKind kind = TurboKind::Unknown;
  BinaryAddresses addresses{};  // Binary: where it loads and runs
  std::optional<size_t> stage;  // the first stage, an index into the files found
  std::vector<TurboPart> parts;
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
