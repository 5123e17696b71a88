#include "formats/cas_image.h"

#include <algorithm>
#include <optional>

#include "tape/msx_header.h"

namespace {

// Images that pad put every mark at an offset that is a multiple of this.
constexpr uint64_t MarkAlignment = 8;

constexpr uint64_t ProgramEndZeros = 10;  // CLOAD stops after ten zeros in a row

// Pieces a block gives at most: its gap or pause, its tone, its bytes.
constexpr size_t PiecesPerBlock = 3;

// What reads a block on the MSX, which tells how many of its bytes are read.
enum class Reader { Header, Program, Binary, Text, Unknown };

// The offset of the first mark at or after from, or the end of the image.
uint64_t NextMark(const std::vector<uint8_t>& image, uint64_t from) {
  // A plain search: the WebAssembly build's library has no Boyer-Moore
  // searcher, and the mark's first byte is rare in a block's data.
  return static_cast<uint64_t>(std::search(image.begin() + static_cast<long>(from), image.end(),
                                           CasBlockMark.begin(), CasBlockMark.end()) -
                               image.begin());
}

// How many of a block's bytes the MSX reads; all of them where that is not
// known.
uint64_t BytesRead(const uint8_t* block, uint64_t length, Reader reader) {
  switch (reader) {
    case Reader::Header:
      return std::min(length, FileHeaderLength);
    case Reader::Text:
      return std::min(length, TextBlockLength);
    case Reader::Program: {
      uint64_t zeros = 0;
      for (uint64_t i = 0; i < length; ++i) {
        zeros = block[i] == 0 ? zeros + 1 : 0;
        if (zeros == ProgramEndZeros) return i + 1;
      }
      return length;
    }
    case Reader::Binary: {
      if (length < AddressBlockLength) return length;
      const BinaryAddresses addresses = ReadAddressBlock(block);
      // How BLOAD takes an end below its start is left open: all may be read.
      if (addresses.end < addresses.start) return length;
      return std::min<uint64_t>(length, AddressBlockLength + addresses.end - addresses.start + 1);
    }
    case Reader::Unknown:
      break;
  }
  return length;
}

// The bytes of the block from first to end that go on tape: all but the
// padding, zeros fewer than an alignment between the last byte the MSX reads
// and a mark at an aligned offset.
uint64_t SentLength(const std::vector<uint8_t>& image, uint64_t first, uint64_t end,
                    Reader reader) {
  const uint64_t length = end - first;
  const bool markFollows = end < image.size();
  if (!markFollows || end % MarkAlignment != 0) return length;
  const uint64_t read = BytesRead(image.data() + first, length, reader);
  if (length - read >= MarkAlignment) return length;
  const bool zeros =
      std::all_of(image.begin() + static_cast<long>(first + read),
                  image.begin() + static_cast<long>(end), [](uint8_t b) { return b == 0; });
  return zeros ? read : length;
}

// A block starts with its gap and tone; the tape's first starts with the tone.
void AddBlockStart(Tape& tape, ToneKind tone, bool opening) {
  if (!opening) AddBlockGap(tape);
  AddTone(tape, tone, opening);
}

}  // namespace

bool IsCasImage(const std::vector<uint8_t>& input) {
  return input.size() >= CasBlockMark.size() &&
         std::equal(CasBlockMark.begin(), CasBlockMark.end(), input.begin());
}

Layout LayOutCasImage(std::vector<uint8_t> image, uint32_t pauseMs) {
  Tape tape;
  tape.bytes = std::move(image);
  const std::vector<uint8_t>& bytes = tape.bytes;
  auto blockFirst = [&bytes](uint64_t mark) {
    return std::min<uint64_t>(mark + CasBlockMark.size(), bytes.size());
  };
  size_t blocks = 0;
  uint64_t cut = bytes.size();  // the mark of the first block beyond the limit
  for (uint64_t mark = 0; mark < bytes.size(); mark = NextMark(bytes, blockFirst(mark))) {
    if (blocks == LargestCasBlocks) {
      cut = mark;
      break;
    }
    ++blocks;
  }
  tape.pieces.reserve(blocks * PiecesPerBlock);

  // What reads the next block that is no file header; Unknown when no header
  // announced one, and such a block gets a long tone as a header would.
  Reader awaited = Reader::Unknown;
  for (uint64_t mark = 0; mark < cut;) {
    const uint64_t first = blockFirst(mark);
    const uint64_t end = NextMark(bytes, first);
    const uint8_t* block = bytes.data() + first;
    const uint64_t length = end - first;
    const bool opening = mark == 0;
    Reader reader = Reader::Header;
    if (const std::optional<TapeFile> file = FileOfHeader(block, length)) {
      AddFile(tape, *file);
      if (opening) {
        AddTone(tape, LongTone, true);
      } else {
        AddHold(tape, pauseMs, true);
        AddTone(tape, LongTone, false);
      }
      awaited = file->kind == FileKind::Basic    ? Reader::Program
                : file->kind == FileKind::Binary ? Reader::Binary
                                                 : Reader::Text;
    } else {
      reader = awaited;
      if (tape.files.empty()) AddFile(tape, {BlankName});
      // The binary's own block says where it loads.
      if (reader == Reader::Binary && length >= AddressBlockLength) {
        tape.files.back().addresses = ReadAddressBlock(block);
      }
      AddBlockStart(tape, reader == Reader::Unknown ? LongTone : ShortTone, opening);
      // After a program or a binary one block; text up to the one that ends it.
      if (reader != Reader::Text || std::find(block, block + length, EndOfText) != block + length) {
        awaited = Reader::Unknown;
      }
    }
    AddStoredBytes(tape, first, SentLength(bytes, first, end, reader),
                   reader == Reader::Header ? PieceRole::Header : PieceRole::Data);
    mark = end;
  }
  std::vector<LayoutMessage> messages;
  if (cut < bytes.size()) {
    messages.push_back({.note = LayoutNote::TooManyBlocks,
                        .block = LargestCasBlocks + 1,
                        .count = LargestCasBlocks});
  }
  return LaidOut(std::move(tape), std::move(messages));
}

std::optional<CasBinary> SoleBinaryOf(const std::vector<uint8_t>& image) {
  if (!IsCasImage(image)) return std::nullopt;
  const uint64_t headerFirst = CasBlockMark.size();
  const uint64_t dataMark = NextMark(image, headerFirst);
  const uint64_t dataFirst = dataMark + CasBlockMark.size();
  if (dataFirst > image.size() || NextMark(image, dataFirst) != image.size()) return std::nullopt;
  const std::optional<TapeFile> file =
      FileOfHeader(image.data() + headerFirst, dataMark - headerFirst);
  const uint64_t dataLength = image.size() - dataFirst;
  if (!file || file->kind != FileKind::Binary || dataLength < AddressBlockLength) {
    return std::nullopt;
  }
  const BinaryAddresses addresses = ReadAddressBlock(image.data() + dataFirst);
  const uint64_t spanned = uint64_t{addresses.end} - addresses.start + 1;
  if (addresses.end < addresses.start || dataLength - AddressBlockLength < spanned) {
    return std::nullopt;
  }
  const auto bytes = image.begin() + static_cast<long>(dataFirst + AddressBlockLength);
  return CasBinary{file->name, addresses,
                   std::vector<uint8_t>(bytes, bytes + static_cast<long>(spanned))};
}
