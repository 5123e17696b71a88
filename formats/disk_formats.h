#pragma once
#include <cstddef>
#include <cstdint>

#include "tape/tape_mode.h"

// What of the file goes on tape. Files saved to an MSX disk carry a header
// that the tape must not: a tokenized program a leading 0xFF, a binary a
// 7-byte header with its own addresses. Every other file goes whole.
struct TapeData {
  uint64_t skip = 0;            // leading bytes not sent
  uint64_t limit = UINT64_MAX;  // data bytes sent at most
  bool ownAddresses = false;    // the file gives the BSAVE address block
  uint16_t start = 0, end = 0, execute = 0;
};

// Recognises a disk header from the file's first bytes (head, as much as the
// reader holds) and its size.
TapeData ExamineDiskHeader(TapeMode mode, const uint8_t* head, size_t headLength,
                           uint64_t fileSize);
