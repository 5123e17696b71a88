#include "play/msx_typing.h"

#include <cstdio>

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
  return {Text::TypeOwn, Text::LaterOwn};
}

}  // namespace

// BLOAD's ,R jumps to the execution address whatever it is: one outside
// what was loaded (0000 of a file saved with none, say) would run whatever
// is there, so such a file is started at its first byte instead.
Loading LoadingOf(const TapeFile& file) {
  switch (file.kind) {
    case FileKind::Basic:
      return Loading::Basic;
    case FileKind::Binary: {
      if (!file.addresses) return Loading::Binary;
      const BinaryAddresses& a = *file.addresses;
      const bool inside = a.execute >= a.start && a.execute <= a.end;
      return inside ? Loading::Binary : Loading::BinaryThenStart;
    }
    case FileKind::Ascii:
      return Loading::Ascii;
    case FileKind::NoHeader:
    case FileKind::ImageBlock:
      break;
  }
  return Loading::Own;
}

std::string TypedCommand(const TapeFile& file) {
  switch (LoadingOf(file)) {
    case Loading::Basic:
      return "CLOAD, then RUN";
    case Loading::Binary:
      return "BLOAD\"CAS:\",R";
    case Loading::BinaryThenStart: {
      char command[64];
      std::snprintf(command, sizeof command, "BLOAD\"CAS:\":DEFUSR=&H%04X:A=USR(0)",
                    static_cast<unsigned>(file.addresses->start));
      return command;
    }
    case Loading::Ascii:
      return "RUN\"CAS:\"";
    case Loading::Own:
      break;
  }
  return "";
}

std::string TypingLine(Language language, const TapeFile& file, bool later, const char* indent) {
  const Loading loading = LoadingOf(file);
  const TypingTexts texts = TextsOf(loading);
  const Text text = later ? texts.later : texts.first;
  if (loading == Loading::BinaryThenStart) {
    return MadeText(language, text, indent, static_cast<unsigned>(file.addresses->start));
  }
  return MadeText(language, text, indent);
}
