#pragma once
// The MSX's own tape file format, shared by every layout: a file header is
// ten times the file-type byte, then the six-byte name; a binary's data
// block begins with its addresses; a text goes in blocks of 256 bytes, the
// last ending in 0x1A. Fields are little-endian words.
#include <array>
#include <cstdint>
#include <optional>

#include "tape/tape.h"
#include "tape/tape_mode.h"

constexpr uint64_t TypeIdRepeats = 10;
constexpr uint64_t NameLength = 6;
constexpr uint64_t FileHeaderLength = TypeIdRepeats + NameLength;
constexpr uint64_t AddressBlockLength = 6;  // start, end, execute
constexpr uint64_t TextBlockLength = 256;   // LOAD "CAS:" reads each block of a text whole
constexpr uint8_t EndOfText = 0x1A;         // the block that holds it is the text's last

enum FileTypeId : uint8_t { TokenizedId = 0xD3, BinaryId = 0xD0, TextId = 0xEA };

uint16_t Word(const uint8_t* at);
void PutWord(uint8_t* at, uint16_t word);

// The kind and the type byte each recording mode writes.
FileKind KindOfMode(TapeMode mode);
uint8_t TypeIdOf(FileKind kind);  // Basic, Binary or Ascii

// The file a block of length bytes announces, when it begins with a file
// header; its kind from the type byte, its name from the header.
std::optional<TapeFile> FileOfHeader(const uint8_t* block, uint64_t length);

std::array<uint8_t, AddressBlockLength> AddressBlock(const BinaryAddresses& addresses);
BinaryAddresses ReadAddressBlock(const uint8_t* block);  // AddressBlockLength bytes
