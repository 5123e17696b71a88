#include "record/turbo_files.h"

#include <algorithm>

#include "decode/lz4_unpack.h"
#include "formats/turbo_loader.h"
#include "tape/msx_header.h"
#include "tape/turbo_format.h"

namespace {

constexpr uint8_t DiskBinaryMark = 0xFE;
// A binary's disk file: its mark, then its addresses, then its bytes.
constexpr size_t DiskCodeAt = 1 + AddressBlockLength;
constexpr size_t WordBytes = 2;

// What the player filled in the first stage.
struct StageParameters {
  uint8_t blocks;
  uint16_t base, length, execute;
  uint8_t kind;
};

struct Stage {
  size_t file;   // into the files found
  uint64_t end;  // the sample after its last block
  StageParameters parameters;
};

// The stage's parameters when the file is our first stage: a binary at its
// origin holding its code, byte for byte outside the parameters.
std::optional<StageParameters> StageOf(const FoundFile& found) {
  const TurboLoader loader = TheTurboLoader();
  if (found.file.kind != FileKind::Binary || !found.file.addresses ||
      found.file.addresses->start != loader.origin ||
      found.diskFile.size() != DiskCodeAt + loader.length) {
    return std::nullopt;
  }
  const uint8_t* code = found.diskFile.data() + DiskCodeAt;
  auto offset = [&loader](uint16_t address) { return size_t{address} - loader.origin; };
  std::vector<uint8_t> plain(code, code + loader.length);
  const struct {
    uint16_t at;
    size_t width;
  } parameters[] = {{loader.blocksAt, 1},         {loader.baseAt, WordBytes},
                    {loader.lengthAt, WordBytes}, {loader.startAt, WordBytes},
                    {loader.mirrorAt, WordBytes}, {loader.kindAt, 1}};
  for (const auto& parameter : parameters) {
    std::copy_n(loader.bytes + offset(parameter.at), parameter.width,
                plain.begin() + static_cast<long>(offset(parameter.at)));
  }
  if (!std::equal(plain.begin(), plain.end(), loader.bytes)) return std::nullopt;
  return StageParameters{code[offset(loader.blocksAt)], Word(code + offset(loader.baseAt)),
                         Word(code + offset(loader.lengthAt)), Word(code + offset(loader.startAt)),
                         code[offset(loader.kindAt)]};
}

// The copy of block number taken: the first clean one, else the last read.
std::optional<size_t> CopyOf(const std::vector<TurboBlock>& turbo, const std::vector<size_t>& group,
                             uint8_t number) {
  std::optional<size_t> taken;
  for (const size_t index : group) {
    if (turbo[index].number != number) continue;
    if (turbo[index].Clean()) return index;
    taken = index;
  }
  return taken;
}

// A packed block of a size not known (the last, with no stage read): the
// size it unpacks to.
std::optional<std::vector<uint8_t>> UnpackAnySize(const std::vector<uint8_t>& packed) {
  for (size_t size = TurboBlockBytes; size > 0; --size) {
    if (auto bytes = UnpackLz4(packed.data(), packed.size(), size)) return bytes;
  }
  return std::nullopt;
}

// The block's bytes as the file holds them, or none when they do not make
// its size (expected, where known).
std::optional<std::vector<uint8_t>> BytesOf(const TurboBlock& block,
                                            std::optional<size_t> expected) {
  if (block.flags & TurboPacked) {
    if (!expected) return UnpackAnySize(block.payload);
    return UnpackLz4(block.payload.data(), block.payload.size(), *expected);
  }
  if (expected && block.payload.size() != *expected) return std::nullopt;
  return block.payload;
}

TurboDoubt DoubtOf(const TurboBlock& block) {
  if (block.cut) return TurboDoubt::Cut;
  return block.crcGood ? TurboDoubt::None : TurboDoubt::Check;
}

TurboFile Assemble(const std::vector<TurboBlock>& turbo, const std::vector<size_t>& group,
                   const std::optional<Stage>& stage, const std::vector<FoundFile>& files) {
  TurboFile file;
  uint8_t count = 0;
  std::optional<size_t> length;
  if (stage) {
    const StageParameters& parameters = stage->parameters;
    file.stage = stage->file;
    file.name = files[stage->file].file.name;
    count = parameters.blocks;
    length = parameters.length;
    if (parameters.kind == TurboLoadsRom) file.kind = TurboKind::Rom;
    if (parameters.kind == TurboLoadsBinary) {
      file.kind = TurboKind::Binary;
      file.addresses = {parameters.base, static_cast<uint16_t>(parameters.base + *length - 1),
                        parameters.execute};
    }
  } else {
    file.name = BlankName;
    for (const size_t index : group) count = std::max(count, turbo[index].number);
  }
  for (unsigned number = 1; number <= count; ++number) {
    const size_t first = (number - 1) * size_t{TurboBlockBytes};
    std::optional<size_t> expected;
    if (length) expected = std::min<size_t>(TurboBlockBytes, *length - std::min(*length, first));
    if (!length && number < count) expected = TurboBlockBytes;
    TurboPart& part = file.parts.emplace_back();
    part.number = static_cast<uint8_t>(number);
    part.block = CopyOf(turbo, group, part.number);
    std::optional<std::vector<uint8_t>> bytes;
    if (part.block) {
      part.doubt = DoubtOf(turbo[*part.block]);
      bytes = BytesOf(turbo[*part.block], expected);
      if (!bytes && part.doubt == TurboDoubt::None) part.doubt = TurboDoubt::Size;
    } else {
      part.doubt = TurboDoubt::Missing;
    }
    std::vector<uint8_t> held = bytes.value_or(std::vector<uint8_t>{});
    if (expected) held.resize(*expected);
    file.bytes.insert(file.bytes.end(), held.begin(), held.end());
  }
  return file;
}

}  // namespace

bool TurboFile::InDoubt() const {
  if (kind == TurboKind::Unknown) return true;
  return std::any_of(parts.begin(), parts.end(),
                     [](const TurboPart& part) { return part.doubt != TurboDoubt::None; });
}

std::vector<uint8_t> TurboFile::Extracted() const {
  if (kind != TurboKind::Binary) return bytes;
  std::vector<uint8_t> disk = {DiskBinaryMark};
  const auto block = AddressBlock(addresses);
  disk.insert(disk.end(), block.begin(), block.end());
  disk.insert(disk.end(), bytes.begin(), bytes.end());
  return disk;
}

std::vector<ReadBlock> OutsideTurboBlocks(std::vector<ReadBlock> blocks,
                                          const std::vector<TurboBlock>& turbo) {
  std::erase_if(blocks, [&turbo](const ReadBlock& block) {
    return std::any_of(turbo.begin(), turbo.end(), [&block](const TurboBlock& within) {
      return within.start <= block.dataStart && block.dataStart < within.end;
    });
  });
  return blocks;
}

std::vector<TurboFile> FindTurboFiles(const std::vector<ReadBlock>& blocks,
                                      const std::vector<FoundFile>& files,
                                      const std::vector<TurboBlock>& turbo) {
  std::vector<Stage> stages;
  for (size_t index = 0; index < files.size(); ++index) {
    const FoundFile& found = files[index];
    if (const std::optional<StageParameters> parameters = StageOf(found)) {
      stages.push_back({index, blocks[found.blocks.back()].end, *parameters});
    }
  }
  // Each turbo block goes to the last stage that ended before it did (its
  // pilot may take in the stage's last cycles); the last group holds those
  // before any stage.
  std::vector<std::vector<size_t>> groups(stages.size() + 1);
  for (size_t index = 0; index < turbo.size(); ++index) {
    size_t group = stages.size();
    for (size_t s = 0; s < stages.size() && stages[s].end < turbo[index].end; ++s) group = s;
    groups[group].push_back(index);
  }
  std::vector<TurboFile> found;
  if (!groups.back().empty()) found.push_back(Assemble(turbo, groups.back(), std::nullopt, files));
  for (size_t s = 0; s < stages.size(); ++s) {
    found.push_back(Assemble(turbo, groups[s], stages[s], files));
  }
  return found;
}
