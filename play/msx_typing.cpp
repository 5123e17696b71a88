/*
 * Makes the line that tells the user what to type for a file. TypingLine asks LoadingOf how the
 * file loads, takes that way's pair of texts from TextsOf, and picks one by whether the file is
 * the first.
 */
#include "play/msx_typing.h"

#include "texts/made_text.h"

namespace {

// The texts of each way to load, for the first file and for a later one.
struct TypingTexts {
  Text first;
  Text later;
};

TypingTexts TextsOf(Loading loading) {
  switch (loading) {
    case Loading::Basic:
      return {Text::TypeBasic, Text::LaterBasic};
    case Loading::Binary:
      return {Text::TypeBinary, Text::LaterBinary};
    case Loading::BinaryThenStart:
      return {Text::TypeBinaryStart, Text::LaterBinaryStart};
    case Loading::Ascii:
      return {Text::TypeAscii, Text::LaterAscii};
    case Loading::Own:
      break;
  }
  // Own ends up here, so that each path returns a pair.
  return {Text::TypeOwn, Text::LaterOwn};
}

}  // namespace

std::string TypingLine(Language language, const TapeFile& file, bool later, const char* indent) {
  const Loading loading = LoadingOf(file);
  const TypingTexts texts = TextsOf(loading);
  const Text text = later ? texts.later : texts.first;
  // Only this way's texts take an address. LoadingOf must answer it only for a file that has
  // addresses, as they are read here without a test.
  if (loading == Loading::BinaryThenStart) {
    return MadeText(language, text, indent, static_cast<unsigned>(file.addresses->start));
  }
  return MadeText(language, text, indent);
}
