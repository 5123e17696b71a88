/*
 * Builds the closing table of a recording as text lines in the chosen language. FoundTableLines
 * walks the files in order and adds for each a row from FileRow, the rows BlockRows makes for its
 * blocks, and a line for its problem if it has one. Blocks are reached unchecked through the
 * indexes a file holds, so both lists must come from the same reading.
 */
#include "record/found_table.h"

#include <cmath>

#include "play/tape_list.h"
#include "terminal/progress_line.h"
#include "texts/made_text.h"

namespace {

std::string FileRow(Language language, unsigned number, const FoundFile& found) {
  const TapeFile& file = found.file;
  const std::string name = QuotedName(file.name);
  const auto bytes = static_cast<unsigned long long>(found.size);
  switch (file.kind) {
    case FileKind::Basic:
      return MadeText(language, Text::FoundBasic, number, name.c_str(), bytes);
    case FileKind::Binary:
      // The addresses are optional, and the row below reads them, so a binary without them must
      // leave here with a text of its own.
      if (!file.addresses) {
        return MadeText(language, Text::FoundBinaryNoAddresses, number, name.c_str(), bytes);
      }
      return MadeText(language, Text::FoundBinary, number, name.c_str(), bytes,
                      static_cast<unsigned>(file.addresses->start),
                      static_cast<unsigned>(file.addresses->end),
                      static_cast<unsigned>(file.addresses->execute));
    case FileKind::Ascii:
      return MadeText(language, Text::FoundAscii, number, name.c_str(), bytes);
    // Neither kind has a text of its own: both leave the switch for the FoundOwn row below.
    case FileKind::NoHeader:
    case FileKind::ImageBlock:
      break;
  }
  return MadeText(language, Text::FoundOwn, number, name.c_str(), bytes);
}

std::vector<std::string> BlockRows(Language language, size_t index, const ReadBlock& block,
                                   uint32_t sampleRate) {
  // toneStart counts samples, so the division gives seconds: 96000 at a rate of 48000 is 2. The
  // rate must not be 0.
  const std::string at = FormatMinutes(block.toneStart / sampleRate);
  std::vector<std::string> rows = {MadeText(
      language, block.inverted ? Text::FoundBlockInverted : Text::FoundBlock,
      static_cast<unsigned>(index + 1), at.c_str(), static_cast<unsigned>(std::lround(block.baud)),
      static_cast<unsigned>(block.quality))};
  // The doubts are independent: a block with edge bytes that was also cut gets both rows under its
  // own.
  if (block.edgeBytes) rows.push_back(MadeText(language, Text::DoubtEdge, block.edgeBytes));
  if (block.frameErrors) rows.push_back(MadeText(language, Text::DoubtFrame, block.frameErrors));
  if (block.cut) rows.push_back(MadeText(language, Text::DoubtCut));
  return rows;
}

// None has no text to give, so the caller must rule it out before asking.
Text ProblemText(FileProblem problem) {
  switch (problem) {
    case FileProblem::NoData:
      return Text::ProblemNoData;
    case FileProblem::BasicLinks:
      return Text::ProblemBasicLinks;
    case FileProblem::BasicEnd:
      return Text::ProblemBasicEnd;
    case FileProblem::BinaryLength:
      return Text::ProblemBinaryLength;
    case FileProblem::BinaryAddresses:
      return Text::ProblemBinaryAddresses;
    case FileProblem::TextEnd:
      return Text::ProblemTextEnd;
    case FileProblem::TextShort:
      return Text::ProblemTextShort;
    case FileProblem::HeaderCut:
      return Text::ProblemHeaderCut;
    case FileProblem::None:
      break;
  }
  return Text::Count;
}

}  // namespace

std::vector<std::string> FoundTableLines(const std::vector<ReadBlock>& blocks,
                                         const std::vector<FoundFile>& files, uint32_t sampleRate,
                                         Language language) {
  std::vector<std::string> lines = {MadeText(language, Text::FoundHeading)};
  unsigned number = 0;
  for (const FoundFile& file : files) {
    lines.push_back(FileRow(language, ++number, file));
    for (const size_t index : file.blocks) {
      for (std::string& row : BlockRows(language, index, blocks[index], sampleRate)) {
        lines.push_back(std::move(row));
      }
    }
    if (file.problem != FileProblem::None) {
      lines.push_back(MadeText(language, ProblemText(file.problem)));
    }
  }
  return lines;
}
