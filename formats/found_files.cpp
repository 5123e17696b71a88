#include "formats/found_files.h"

#include <algorithm>
#include <optional>

#include "tape/msx_header.h"

namespace {

using Block = std::vector<uint8_t>;
using Blocks = std::vector<Block>;

// The byte a disk file of each kind begins with.
constexpr uint8_t DiskBasicMark = 0xFF;
constexpr uint8_t DiskBinaryMark = 0xFE;

// A program line: its link and its line number, then its tokens up to 00h.
constexpr size_t LinkLength = 2;
constexpr size_t LineHeadLength = 4;
constexpr uint8_t LineEnd = 0x00;
// CSAVE writes zeros after the end link, and CLOAD reads on until it has
// them: a block without them all would not load.
constexpr size_t ZerosAfterEnd = 7;

// Tokens followed by bytes of their own that may hold 00h: numbers and line
// numbers in binary, which a plain search for the line's end would take for it.
constexpr uint8_t OctalNumber = 0x0B;     // &O, a word
constexpr uint8_t HexNumber = 0x0C;       // &H, a word
constexpr uint8_t LinePointer = 0x0D;     // a line's address, a word
constexpr uint8_t LineNumber = 0x0E;      // after GOTO and the like, a word
constexpr uint8_t ByteNumber = 0x0F;      // 10 to 255, a byte
constexpr uint8_t WordNumber = 0x1C;      // an integer, a word
constexpr uint8_t SingleNumber = 0x1D;    // four bytes
constexpr uint8_t DoubleNumber = 0x1F;    // eight bytes
constexpr uint8_t FunctionPrefix = 0xFF;  // a function's token follows
// Text that stays as typed: in quotes, after REM (and '), after DATA up to
// the statement's end.
constexpr uint8_t Quote = '"';
constexpr uint8_t RemToken = 0x8F;
constexpr uint8_t DataToken = 0x84;
constexpr uint8_t StatementEnd = ':';

constexpr size_t WordLength = 2, SingleLength = 4, DoubleLength = 8;

// The bytes a token's own value takes after it.
size_t OperandLength(uint8_t token) {
  switch (token) {
    case OctalNumber:
    case HexNumber:
    case LinePointer:
    case LineNumber:
    case WordNumber:
      return WordLength;
    case ByteNumber:
    case FunctionPrefix:
      return 1;
    case SingleNumber:
      return SingleLength;
    case DoubleNumber:
      return DoubleLength;
    default:
      return 0;
  }
}

// Where the line beginning at `at` ends, one past its 00h; nothing when the
// program runs out first.
std::optional<size_t> LineEndAfter(const Block& program, size_t at) {
  enum class Text { Tokens, Quoted, Remark, Data } text = Text::Tokens;
  bool dataQuoted = false;
  for (size_t i = at + LineHeadLength; i < program.size(); ++i) {
    const uint8_t byte = program[i];
    if (byte == LineEnd) return i + 1;
    switch (text) {
      case Text::Tokens:
        if (byte == Quote) text = Text::Quoted;
        if (byte == RemToken) text = Text::Remark;
        if (byte == DataToken) text = Text::Data;
        i += OperandLength(byte);
        break;
      case Text::Quoted:
        if (byte == Quote) text = Text::Tokens;
        break;
      case Text::Remark:
        break;
      case Text::Data:
        if (byte == Quote) dataQuoted = !dataQuoted;
        if (byte == StatementEnd && !dataQuoted) text = Text::Tokens;
        break;
    }
  }
  return std::nullopt;
}

// Checks a program as CSAVE writes it: each line's link the address of the
// next line, the program's base taken from the first link, up to a zero link.
void CheckProgram(const Block& program, FoundFile& found) {
  std::optional<uint16_t> base;
  size_t at = 0;
  for (;;) {
    if (at + LinkLength > program.size()) break;
    const uint16_t link = Word(program.data() + at);
    if (link == 0) {
      const size_t length = at + LinkLength;
      const bool ended = program.size() >= length + ZerosAfterEnd &&
                         std::all_of(program.begin() + static_cast<long>(length),
                                     program.begin() + static_cast<long>(length + ZerosAfterEnd),
                                     [](uint8_t byte) { return byte == 0; });
      if (!ended && found.problem == FileProblem::None) found.problem = FileProblem::BasicEnd;
      found.size = length;
      found.diskFile.push_back(DiskBasicMark);
      found.diskFile.insert(found.diskFile.end(), program.begin(),
                            program.begin() + static_cast<long>(length));
      return;
    }
    const std::optional<size_t> next = LineEndAfter(program, at);
    if (!next) break;
    if (!base) base = static_cast<uint16_t>(link - *next);
    if (link != static_cast<uint16_t>(*base + *next) && found.problem == FileProblem::None) {
      found.problem = FileProblem::BasicLinks;
    }
    at = *next;
  }
  // No end: all of the block is what was read.
  if (found.problem == FileProblem::None) found.problem = FileProblem::BasicEnd;
  found.size = program.size();
  found.diskFile.push_back(DiskBasicMark);
  found.diskFile.insert(found.diskFile.end(), program.begin(), program.end());
}

void CheckBinary(const Block& block, FoundFile& found) {
  found.diskFile.push_back(DiskBinaryMark);
  if (block.size() < AddressBlockLength) {
    found.problem = FileProblem::BinaryLength;
    found.diskFile.insert(found.diskFile.end(), block.begin(), block.end());
    return;
  }
  const BinaryAddresses addresses = ReadAddressBlock(block.data());
  found.file.addresses = addresses;
  const size_t held = block.size() - AddressBlockLength;
  size_t length = held;
  if (addresses.end < addresses.start) {
    found.problem = FileProblem::BinaryAddresses;
  } else {
    const size_t declared = static_cast<size_t>(addresses.end - addresses.start) + 1;
    if (held < declared) found.problem = FileProblem::BinaryLength;
    length = std::min(held, declared);
  }
  found.size = length;
  found.diskFile.insert(found.diskFile.end(), block.begin(),
                        block.begin() + static_cast<long>(AddressBlockLength + length));
}

bool IsHeader(const Block& block) { return FileOfHeader(block.data(), block.size()).has_value(); }

// A block that the end of a recording, or a gap, cut inside a file header:
// the type byte all the way (of its ten, as many as it holds), then less
// than the name.
bool IsCutHeader(const Block& block) {
  if (block.empty() || block.size() >= FileHeaderLength) return false;
  const uint8_t type = block[0];
  if (type != TokenizedId && type != BinaryId && type != TextId) return false;
  const auto repeats = static_cast<long>(std::min<size_t>(block.size(), TypeIdRepeats));
  return std::all_of(block.begin(), block.begin() + repeats,
                     [type](uint8_t b) { return b == type; });
}

// The blocks of a text from first on: up to the first that holds 1Ah, or up
// to the next header or the end without one. Returns the index after them.
size_t TakeText(const Blocks& blocks, size_t first, FoundFile& found) {
  size_t i = first;
  for (; i < blocks.size() && !IsHeader(blocks[i]); ++i) {
    found.blocks.push_back(i);
    const Block& block = blocks[i];
    if (block.size() < TextBlockLength && found.problem == FileProblem::None) {
      found.problem = FileProblem::TextShort;
    }
    const auto end = std::find(block.begin(), block.end(), EndOfText);
    found.diskFile.insert(found.diskFile.end(), block.begin(), end);
    if (end != block.end()) {
      found.size = found.diskFile.size();
      return i + 1;
    }
  }
  // A text still without its end (a live recording waits for more) says so
  // over a short block.
  found.problem = i == first ? FileProblem::NoData : FileProblem::TextEnd;
  found.size = found.diskFile.size();
  return i;
}

// The file the header at index announces, with its data blocks; returns the
// index after them.
size_t TakeFile(const Blocks& blocks, size_t index, const TapeFile& file,
                std::vector<FoundFile>& files) {
  FoundFile& found = files.emplace_back();
  found.file = file;
  found.blocks.push_back(index);
  const size_t next = index + 1;
  if (file.kind == FileKind::Ascii) return TakeText(blocks, next, found);
  if (next == blocks.size() || IsHeader(blocks[next])) {
    found.problem = FileProblem::NoData;
    return next;
  }
  found.blocks.push_back(next);
  if (file.kind == FileKind::Basic) {
    CheckProgram(blocks[next], found);
  } else {
    CheckBinary(blocks[next], found);
  }
  return next + 1;
}

}  // namespace

std::vector<FoundFile> FindFiles(const Blocks& blocks) {
  std::vector<FoundFile> files;
  bool inRun = false;  // the last file is blocks no header announced, still growing
  for (size_t i = 0; i < blocks.size();) {
    if (const std::optional<TapeFile> file = FileOfHeader(blocks[i].data(), blocks[i].size())) {
      i = TakeFile(blocks, i, *file, files);
      inRun = false;
      continue;
    }
    if (!inRun) {
      FoundFile& run = files.emplace_back();
      run.file = TapeFile{BlankName, FileKind::NoHeader};
      inRun = true;
    }
    FoundFile& run = files.back();
    run.blocks.push_back(i);
    run.size += blocks[i].size();
    if (IsCutHeader(blocks[i]) && run.problem == FileProblem::None)
      run.problem = FileProblem::HeaderCut;
    ++i;
  }
  return files;
}
