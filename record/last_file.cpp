/*
 * Describes the newest file of a live recording, looking again only at the blocks since that file
 * began.
 */
#include "record/last_file.h"

#include "terminal/progress_line.h"

LastFile LastFileOf(const std::vector<FoundFile>& files) {
  if (files.empty()) return {"", false};
  // Indexed by the kind's number, so the order must follow FileKind.
  static constexpr const char* Kinds[] = {"BASIC", "binary", "ASCII", "custom", "custom"};
  const FoundFile& last = files.back();
  std::string text = "\"";
  text.append(NameText(last.file.name))
      .append("\" ")
      .append(Kinds[static_cast<int>(last.file.kind)]);
  const bool awaiting = last.problem == FileProblem::NoData || last.problem == FileProblem::TextEnd;
  return {text, awaiting};
}

void LastFileWatch::Add(const std::vector<uint8_t>& block) {
  tail_.push_back(block);
  const std::vector<FoundFile> files = FindFiles(tail_);
  last_ = LastFileOf(files);
  // With the last file starting at index 2, blocks 0 and 1 are dropped and its first block becomes
  // index 0.
  const size_t lastStart = files.back().blocks.front();
  tail_.erase(tail_.begin(), tail_.begin() + static_cast<long>(lastStart));
}
