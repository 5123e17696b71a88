/*
 * One problem of the file's own, or one doubtful block, is enough.
 */
#include "decode/file_doubt.h"

bool FileInDoubt(const FoundFile& file, const std::vector<ReadBlock>& blocks) {
  if (file.problem != FileProblem::None) return true;
  for (const size_t index : file.blocks) {
    if (blocks[index].Doubtful()) return true;
  }
  return false;
}
