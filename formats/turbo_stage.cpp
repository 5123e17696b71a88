/*
 * Recognises a recorded first stage by undoing the player's edits on a copy and comparing that
 * with the assembled loader; the parameters are then read from the recorded bytes. The other
 * function builds the disk form, mark, addresses and bytes, the same layout the recogniser skips
 * over to reach the code.
 */
#include "formats/turbo_stage.h"

#include <algorithm>

#include "formats/turbo_loader.h"
#include "tape/msx_header.h"

namespace {

constexpr uint8_t DiskBinaryMark = 0xFE;
// A binary's disk file: its mark, then its addresses, then its bytes.
constexpr size_t DiskCodeAt = 1 + AddressBlockLength;
constexpr size_t WordBytes = 2;

}  // namespace

std::optional<TurboStage> TurboStageOf(const FoundFile& found) {
  const TurboLoader loader = TheTurboLoader();
  // The exact size check keeps every later read within the file, since the offsets below count
  // from the loader's origin.
  if (found.file.kind != FileKind::Binary || !found.file.addresses ||
      found.file.addresses->start != loader.origin ||
      found.diskFile.size() != DiskCodeAt + loader.length) {
    return std::nullopt;
  }
  const uint8_t* code = found.diskFile.data() + DiskCodeAt;
  auto offset = [&loader](uint16_t address) { return size_t{address} - loader.origin; };
  // The code with the loader's own bytes where the player wrote.
  std::vector<uint8_t> plain(code, code + loader.length);
  // Each field the player fills in must be listed here, even mirrorAt, which is not returned: one
  // left out would make a filled-in stage fail the comparison.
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
  // Read from code, as plain holds the loader's own values by now.
  return TurboStage{code[offset(loader.blocksAt)], Word(code + offset(loader.baseAt)),
                    Word(code + offset(loader.lengthAt)), Word(code + offset(loader.startAt)),
                    code[offset(loader.kindAt)]};
}

std::vector<uint8_t> DiskBinaryOf(const BinaryAddresses& addresses,
                                  const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> disk = {DiskBinaryMark};
  const auto block = AddressBlock(addresses);
  disk.insert(disk.end(), block.begin(), block.end());
  disk.insert(disk.end(), bytes.begin(), bytes.end());
  return disk;
}
