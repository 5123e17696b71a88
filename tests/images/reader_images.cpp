#include "tests/images/reader_images.h"

#include <algorithm>
#include <span>
#include <string>

#include "decode/tape_reader.h"

namespace {

// Every block's mark, written out here rather than taken from the code.
const Bytes Mark = {0x1F, 0xA6, 0xDE, 0xBA, 0xCC, 0x13, 0x7D, 0x74};
constexpr uint8_t Tokenized = 0xD3, Binary = 0xD0, Ascii = 0xEA;
constexpr size_t TypeRepeats = 10;
constexpr size_t TextBlock = 256;
constexpr uint8_t EndOfText = 0x1A;
constexpr size_t MarkAlignment = 8;

Bytes Header(uint8_t type, const std::string& name) {
  Bytes header(TypeRepeats, type);
  for (char c : name) header.push_back(static_cast<uint8_t>(c));
  return header;
}

// 10 PRINT "HELLO" : 20 GOTO 10 as MSX BASIC holds it from 8001: each line
// its link to the next, its number, its tokens and a zero; the zero link
// ends the program, and CSAVE writes seven zeros after it.
Bytes Program() {
  Bytes program = {0x0F, 0x80, 0x0A, 0x00, 0x91, 0x20, 0x22, 0x48, 0x45, 0x4C, 0x4C, 0x4F, 0x22,
                   0x00, 0x19, 0x80, 0x14, 0x00, 0x89, 0x20, 0x0E, 0x0A, 0x00, 0x00, 0x00, 0x00};
  program.resize(program.size() + 7, 0x00);
  return program;
}

// BSAVE's block: start C000, end C0FF, execute C000, then every byte value.
Bytes BinaryData() {
  Bytes block = {0x00, 0xC0, 0xFF, 0xC0, 0x00, 0xC0};
  for (int i = 0; i < 256; ++i) block.push_back(static_cast<uint8_t>(i));
  return block;
}

// SAVE's text in blocks of 256, the last filled with the end mark.
std::vector<Bytes> TextBlocks() {
  std::string text;
  while (text.size() < TextBlock + 40) text += "10 PRINT \"THE QUICK BROWN FOX\"\r\n";
  Bytes first(text.begin(), text.begin() + TextBlock);
  Bytes last(text.begin() + TextBlock, text.end());
  last.resize(TextBlock, EndOfText);
  return {first, last};
}

}  // namespace

TestImage ThreeFiles(bool padded) {
  TestImage made;
  made.blocks = {Header(Tokenized, "hello "), Program(), Header(Binary, "bytes "), BinaryData(),
                 Header(Ascii, "fox   ")};
  for (const Bytes& block : TextBlocks()) made.blocks.push_back(block);
  for (const Bytes& block : made.blocks) {
    if (padded && !made.held.empty()) {
      const size_t aligned =
          (made.image.size() + MarkAlignment - 1) / MarkAlignment * MarkAlignment;
      made.held.back().resize(made.held.back().size() + aligned - made.image.size(), 0x00);
      made.image.resize(aligned, 0x00);
    }
    made.image.insert(made.image.end(), Mark.begin(), Mark.end());
    made.image.insert(made.image.end(), block.begin(), block.end());
    made.held.push_back(block);
  }
  return made;
}

TestImage ImageOf(const std::vector<Bytes>& blocks) {
  TestImage made;
  made.blocks = blocks;
  made.held = blocks;
  for (const Bytes& block : blocks) {
    made.image.insert(made.image.end(), Mark.begin(), Mark.end());
    made.image.insert(made.image.end(), block.begin(), block.end());
  }
  return made;
}

std::vector<ReadBlock> ReadSignal(const std::vector<float>& signal, uint32_t rate, size_t chunk) {
  TapeReader reader(rate);
  std::vector<ReadBlock> blocks;
  for (size_t at = 0; at < signal.size(); at += chunk) {
    reader.Feed(std::span<const float>(signal).subspan(at, std::min(chunk, signal.size() - at)));
    for (ReadBlock& block : reader.TakeBlocks()) blocks.push_back(std::move(block));
  }
  reader.Finish();
  for (ReadBlock& block : reader.TakeBlocks()) blocks.push_back(std::move(block));
  return blocks;
}
