#pragma once
// Turbo blocks as sound, made here straight from tape/turbo_format.h, not
// through the program's renderer, so that each checks the other: pilots,
// marks, bits and the tail in whole samples, each cycle its high half
// first, at a level of full scale's fraction.
#include <cstdint>
#include <vector>

struct TurboTestBlock {
  uint8_t number;
  uint8_t flags;
  std::vector<uint8_t> payload;
};

// The blocks one after the other, the first after the first stage's long
// pilot, the last closed by the tail, with silenceMs of silence before.
std::vector<float> TurboSignal(const std::vector<TurboTestBlock>& blocks, uint32_t speed,
                               uint32_t rate, float level, uint32_t silenceMs = 100);

// A block's bytes on tape: header with its check, payload, CRC-16.
std::vector<uint8_t> TurboBlockBytesOf(const TurboTestBlock& block);

// The same from each block's bytes on tape as given, right or not.
std::vector<float> TurboSignalOfBytes(const std::vector<std::vector<uint8_t>>& blocks,
                                      uint32_t speed, uint32_t rate, float level,
                                      uint32_t silenceMs = 100);
