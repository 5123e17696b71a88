/*
 * Turns the assembled turbo files into table rows, one file at a time: its own row, then its parts
 * in number order, each followed by its doubt. The parts hold indexes, not blocks, so turbo must
 * be the same unchanged list that FindTurboFiles was given. Nothing is printed here; the caller
 * gets the lines.
 */
#include "record/turbo_table.h"

#include <cmath>

#include "play/tape_list.h"
#include "terminal/progress_line.h"
#include "texts/made_text.h"

namespace {

// The size counts zeros standing in for unread blocks, but not the mark and addresses that
// Extracted puts before a binary.
std::string FileRow(Language language, unsigned number, const TurboFile& file) {
  const std::string name = QuotedName(file.name);
  const auto bytes = static_cast<unsigned long long>(file.bytes.size());
  switch (file.kind) {
    case TurboKind::Rom:
      return MadeText(language, Text::FoundRom, number, name.c_str(), bytes);
    case TurboKind::Binary:
      return MadeText(language, Text::FoundBinary, number, name.c_str(), bytes,
                      static_cast<unsigned>(file.addresses.start),
                      static_cast<unsigned>(file.addresses.end),
                      static_cast<unsigned>(file.addresses.execute));
    case TurboKind::Unknown:
      break;
  }
  return MadeText(language, Text::FoundOwn, number, name.c_str(), bytes);
}

void AddPartRows(Language language, const TurboPart& part, const std::vector<TurboBlock>& turbo,
                 uint32_t sampleRate, std::vector<std::string>& lines) {
  // Without a copy there is no start or speed to show, and part.block must not be dereferenced.
  if (!part.block) {
    lines.push_back(
        MadeText(language, Text::DoubtTurboMissing, static_cast<unsigned>(part.number)));
    return;
  }
  const TurboBlock& block = turbo[*part.block];
  // A sample index over the rate gives seconds: 2646000 at 44100 is 60. The rate must not be zero.
  const std::string at = FormatMinutes(block.start / sampleRate);
  lines.push_back(MadeText(language,
                           block.inverted ? Text::FoundTurboBlockInverted : Text::FoundTurboBlock,
                           static_cast<unsigned>(part.number), at.c_str(),
                           static_cast<unsigned>(std::lround(block.bitsPerSecond))));
  // A part carries one doubt: a cut block whose CRC-16 failed too shows only the cut.
  switch (part.doubt) {
    case TurboDoubt::Cut:
      lines.push_back(MadeText(language, Text::DoubtCut));
      break;
    case TurboDoubt::Check:
      lines.push_back(MadeText(language, Text::DoubtTurboCheck));
      break;
    case TurboDoubt::Size:
      lines.push_back(MadeText(language, Text::DoubtTurboSize));
      break;
    case TurboDoubt::Missing:
    case TurboDoubt::None:
      break;
  }
}

}  // namespace

std::vector<std::string> TurboTableLines(const std::vector<TurboFile>& files,
                                         const std::vector<TurboBlock>& turbo, unsigned firstNumber,
                                         uint32_t sampleRate, Language language) {
  std::vector<std::string> lines;
  unsigned number = firstNumber;
  for (const TurboFile& file : files) {
    lines.push_back(FileRow(language, number++, file));
    for (const TurboPart& part : file.parts) AddPartRows(language, part, turbo, sampleRate, lines);
    // Tests the stage, not the kind: a stage with an unrecognised kind byte also leaves the file
    // Unknown.
    if (!file.stage) lines.push_back(MadeText(language, Text::ProblemTurboNoStage));
  }
  return lines;
}
