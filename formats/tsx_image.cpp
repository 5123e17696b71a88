#include "formats/tsx_image.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "formats/tsx_blocks.h"

namespace {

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

}  // namespace

bool IsTsxImage(const std::vector<uint8_t>& input) {
  return input.size() >= HeaderLength &&
         std::memcmp(input.data(), Signature, sizeof Signature) == 0;
}

ImageReport LayOutTsxImage(std::vector<uint8_t> image, const std::array<uint8_t, 6>& name,
                           Tape& tape) {
  tape = {};
  tape.bytes = std::move(image);
  AddFile(tape, name);
  const std::vector<uint8_t>& bytes = tape.bytes;
  Reading reading;
  ImageReport& report = reading.report;
  report.major = bytes[MajorAt];
  report.minor = bytes[MinorAt];
  if (report.major != KnownMajor) {
    report.end = ImageEnd::BadVersion;
    return report;
  }
  ImageLayout layout{{&tape}};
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
    pulses.work += 1 + size.length;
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
  return report;
}
