#include "tsx/tsx_image.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "tsx/tsx_blocks.h"

namespace {

// Where the layout stopped reading the image.
enum class ImageEnd : uint8_t {
  Whole,       // at its end
  CutShort,    // block `block`, of a kind it knows, goes beyond the end of the file
  NoLength,    // block `block` is of a kind it does not know, and no length can be known
  OverLimit,   // block `block` would lay out more than one image may (tsx/pulse_layout.h)
  BadVersion,  // a major version other than 1: nothing is laid out
};

// What the layout met, gathered while it reads: blocks passed over are
// told once, with how many, before where it stopped.
struct ImageReport {
  ImageEnd end = ImageEnd::Whole;
  uint32_t block = 0;
  uint8_t blockId = 0;
  uint8_t major = 0;
  uint8_t minor = 0;
  uint32_t skipped = 0;  // blocks that could not be played and were passed over
  uint32_t firstSkipped = 0;
  uint8_t firstSkippedId = 0;
  uint32_t endlessLoop = 0;  // a loop start with no loop end after it, played once; 0: none
};

constexpr uint8_t Signature[] = {'Z', 'X', 'T', 'a', 'p', 'e', '!', 0x1A};
constexpr size_t MajorAt = sizeof Signature;
constexpr size_t MinorAt = MajorAt + 1;
constexpr size_t HeaderLength = MinorAt + 1;
constexpr uint8_t KnownMajor = 1;

// A loop between 0x24 and 0x25 (loops do not nest): where its first block
// is, and the passes still to come.
struct Loop {
  bool open = false;
  uint64_t start = 0;
  uint32_t startBlock = 0;
  uint32_t headBlock = 0;  // the 0x24 block itself
  uint64_t passesLeft = 0;
};

// What a block may change, kept to take the block back when it goes beyond
// the limits: the sizes, the last piece, run and file, which a block may
// join to or rename, and the layout's state but for the work done.
struct Mark {
  size_t pieces, pulses, pulseData, files;
  std::optional<TapePiece> lastPiece;
  std::optional<PulseRun> lastRun;
  TapeFile lastFile;
  ImageLayout layout;
};

template <typename T>
std::optional<T> Last(const std::vector<T>& items) {
  return items.empty() ? std::nullopt : std::optional<T>(items.back());
}

Mark Take(const ImageLayout& layout) {
  const Tape& tape = *layout.pulses.tape;
  return {tape.pieces.size(), tape.pulses.size(), tape.pulseData.size(), tape.files.size(),
          Last(tape.pieces),  Last(tape.pulses),  tape.files.back(),     layout};
}

void Restore(ImageLayout& layout, const Mark& mark) {
  Tape& tape = *layout.pulses.tape;
  tape.pieces.resize(mark.pieces);
  tape.pulses.resize(mark.pulses);
  tape.pulseData.resize(mark.pulseData);
  tape.files.resize(mark.files);
  if (mark.lastPiece) tape.pieces.back() = *mark.lastPiece;
  if (mark.lastRun) tape.pulses.back() = *mark.lastRun;
  tape.files.back() = mark.lastFile;
  const uint64_t work = layout.pulses.work;
  layout = mark.layout;
  layout.pulses.work = work;
}

// What the reader has met: the report, the loop it is in, and the last
// block it passed over.
struct Reading {
  ImageReport report;
  Loop loop;
  uint32_t lastSkipped = 0;
};

// Counts a block passed over, once however many passes of a loop meet it.
void Skipped(Reading& reading, uint32_t block, uint8_t id) {
  if (block <= reading.lastSkipped) return;
  reading.lastSkipped = block;
  ImageReport& report = reading.report;
  if (report.skipped++ == 0) {
    report.firstSkipped = block;
    report.firstSkippedId = id;
  }
}

void Ended(ImageReport& report, ImageEnd end, uint32_t block, uint8_t id) {
  report.end = end;
  report.block = block;
  report.blockId = id;
}

// Reads the loop blocks; the position and block number move back to the
// loop's first block for another pass. True when the block was a loop's.
bool FollowLoop(Reading& reading, uint8_t id, const uint8_t* body, uint64_t next, uint64_t& at,
                uint32_t& block) {
  Loop& loop = reading.loop;
  if (id == LoopStart) {
    if (loop.open) {
      Skipped(reading, block, id);  // loops do not nest
    } else {
      const uint64_t repetitions = body[0] | uint64_t{body[1]} << 8;
      loop = {true, next, block + 1, block, std::max<uint64_t>(repetitions, 1) - 1};
    }
  } else if (id == LoopEnd) {
    if (!loop.open) {
      Skipped(reading, block, id);
    } else if (loop.passesLeft > 0) {
      --loop.passesLeft;
      at = loop.start;
      block = loop.startBlock;
      return true;
    } else {
      loop.open = false;
    }
  } else {
    return false;
  }
  at = next;
  ++block;
  return true;
}

std::vector<LayoutMessage> MessagesOf(const ImageReport& report, const Tape& tape) {
  std::vector<LayoutMessage> messages;
  if (report.skipped > 0) {
    messages.push_back({.note = LayoutNote::BlocksSkipped,
                        .block = report.firstSkipped,
                        .id = report.firstSkippedId,
                        .count = report.skipped});
  }
  if (report.endlessLoop != 0) {
    messages.push_back({.note = LayoutNote::EndlessLoop, .block = report.endlessLoop});
  }
  const uint32_t block = report.block;
  const uint8_t id = report.blockId;
  switch (report.end) {
    case ImageEnd::Whole:
      if (tape.pieces.empty()) messages.push_back({.note = LayoutNote::NothingToPlay});
      break;
    case ImageEnd::CutShort:
      messages.push_back({.note = LayoutNote::CutShort, .block = block, .id = id});
      break;
    case ImageEnd::NoLength:
      messages.push_back({.note = LayoutNote::NoLength, .block = block, .id = id});
      break;
    case ImageEnd::OverLimit:
      messages.push_back({.note = LayoutNote::OverLimit,
                          .block = block,
                          .id = id,
                          .hours = static_cast<uint32_t>(LongestImageHours)});
      break;
    case ImageEnd::BadVersion:
      messages.push_back(
          {.note = LayoutNote::BadVersion, .major = report.major, .minor = report.minor});
      break;
  }
  return messages;
}

}  // namespace

bool IsTsxImage(const std::vector<uint8_t>& input) {
  return input.size() >= HeaderLength &&
         std::memcmp(input.data(), Signature, sizeof Signature) == 0;
}

Layout LayOutTsxImage(std::vector<uint8_t> image, const std::array<uint8_t, 6>& name,
                      uint32_t msxBaud) {
  Tape tape;
  tape.bytes = std::move(image);
  AddFile(tape, {name, FileKind::ImageBlock});
  const std::vector<uint8_t>& bytes = tape.bytes;
  Reading reading;
  ImageReport& report = reading.report;
  report.major = bytes[MajorAt];
  report.minor = bytes[MinorAt];
  if (report.major != KnownMajor) {
    report.end = ImageEnd::BadVersion;
    std::vector<LayoutMessage> messages = MessagesOf(report, tape);
    return LaidOut(std::move(tape), std::move(messages));
  }
  ImageLayout layout{{&tape}};
  layout.msxBaud = msxBaud;
  PulseLayout& pulses = layout.pulses;
  uint64_t at = HeaderLength;
  uint32_t block = 1;
  while (at < bytes.size()) {
    const uint8_t id = bytes[at];
    const BlockSize size = MeasureBlock(bytes, at);
    if (size.fit != BlockFit::Whole) {
      const bool known = size.fit == BlockFit::CutShort;
      Ended(report, known ? ImageEnd::CutShort : ImageEnd::NoLength, block, id);
      break;
    }
    const uint64_t body = at + 1, next = body + size.length;
    pulses.work += BlockReadWork + 1 + size.length;
    if (pulses.work > LargestImageWork) {
      Ended(report, ImageEnd::OverLimit, block, id);
      break;
    }
    if (FollowLoop(reading, id, bytes.data() + body, next, at, block)) continue;
    const Mark mark = Take(layout);
    pulses.block = block;
    pulses.blockId = id;
    if (!LayBlock(layout, id, body)) Skipped(reading, block, id);
    if (!WithinImageLimits(pulses)) {
      Restore(layout, mark);
      Ended(report, ImageEnd::OverLimit, block, id);
      break;
    }
    at = next;
    ++block;
  }
  if (reading.loop.open && report.end == ImageEnd::Whole)
    report.endlessLoop = reading.loop.headBlock;
  // A file no MSX header names is of the kind of the block it begins with.
  if (!layout.fileNamed && !tape.pieces.empty()) {
    tape.files[0].blockId = tape.pieces[0].imageBlockId;
  }
  std::vector<LayoutMessage> messages = MessagesOf(report, tape);
  return LaidOut(std::move(tape), std::move(messages));
}
