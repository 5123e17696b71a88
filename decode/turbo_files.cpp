#include "decode/turbo_files.h"

#include <algorithm>

#include "formats/turbo_loader.h"
#include "formats/turbo_stage.h"

namespace {

struct FoundStage {
  size_t file;   // into the files found
  uint64_t end;  // the sample after its last block
  TurboStage stage;
};

TurboFile FileOf(const std::vector<TurboBlock>& turbo, const std::vector<size_t>& copies,
                 const std::optional<FoundStage>& found, const std::vector<FoundFile>& files) {
  TurboFile file;
  file.name = BlankName;
  uint8_t count = 0;
  std::optional<size_t> length;
  if (found) {
    const TurboStage& stage = found->stage;
    file.stage = found->file;
    file.name = files[found->file].file.name;
    count = stage.blocks;
    length = stage.length;
    if (stage.kind == TurboLoadsRom) file.kind = TurboKind::Rom;
    if (stage.kind == TurboLoadsBinary) {
      file.kind = TurboKind::Binary;
      file.addresses = {stage.base, static_cast<uint16_t>(stage.base + stage.length - 1),
                        stage.execute};
    }
  } else {
    for (const size_t index : copies) count = std::max(count, turbo[index].number);
  }
  TurboAssembly assembly = AssembleTurboBlocks(turbo, copies, count, length);
  file.parts = std::move(assembly.parts);
  file.bytes = std::move(assembly.bytes);
  return file;
}

}  // namespace

bool TurboFile::InDoubt() const {
  if (kind == TurboKind::Unknown) return true;
  return std::any_of(parts.begin(), parts.end(),
                     [](const TurboPart& part) { return part.doubt != TurboDoubt::None; });
}

std::vector<uint8_t> TurboFile::Extracted() const {
  return kind == TurboKind::Binary ? DiskBinaryOf(addresses, bytes) : bytes;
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
  std::vector<FoundStage> stages;
  for (size_t index = 0; index < files.size(); ++index) {
    const FoundFile& found = files[index];
    if (const std::optional<TurboStage> stage = TurboStageOf(found)) {
      stages.push_back({index, blocks[found.blocks.back()].end, *stage});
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
  if (!groups.back().empty()) found.push_back(FileOf(turbo, groups.back(), std::nullopt, files));
  for (size_t s = 0; s < stages.size(); ++s) {
    found.push_back(FileOf(turbo, groups[s], stages[s], files));
  }
  return found;
}
