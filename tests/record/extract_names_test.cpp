// The names --extract gives the files found: what a file system refuses
// replaced, the extension by kind, blank names numbered, and names that
// Windows would take for one another told apart.
#include <gtest/gtest.h>

#include <string>

#include "decode/extract_names.h"

namespace {

// Builds found files by hand and compares the names ExtractNames gives a list of them with the
// names expected. Found sets only the name, kind and problem, and reads as many characters as the
// name field holds, so a shorter string must not be passed. The first test gives each file in a
// list of its own, where nothing can clash, and so sees only how one name is made safe; the second
// gives lists, since a number depends on the other files.
FoundFile Found(FileKind kind, const std::string& name, FileProblem problem = FileProblem::None) {
  FoundFile found;
  std::copy_n(name.begin(), found.file.name.size(), found.file.name.begin());
  found.file.kind = kind;
  found.problem = problem;
  return found;
}

FoundFile Basic(const std::string& name) { return Found(FileKind::Basic, name); }

TEST(ExtractNames, EachNameIsTheTapesOwnMadeSafe) {
  struct Case {
    const char* label;
    std::string tape;  // six bytes, as the header holds them
    // With .BAS throughout, since each tape name is passed through Basic.
    std::string name;
  };
  // Spaces at the end go before the last dot is looked at: "GAME. " becomes "GAME." and then
  // "GAME_". A device is known by what stands before the first dot, less its spaces, and loses its
  // last character: "AUX .X" gives "AU_ .X". Literals are split after a hex escape because letters
  // such as "ab" would be read as more of its digits.
  const Case cases[] = {
      {"six letters", "GAME01", "GAME01.BAS"},
      {"trailing spaces left out", "ab    ", "ab.BAS"},
      {"a space inside kept", "A B   ", "A B.BAS"},
      {"a dot inside kept", "GAME.B", "GAME.B.BAS"},
      {"each refused character", "<>:\"/\\", "______.BAS"},
      {"the others", "|?*x  ", "___x.BAS"},
      {"control characters",
       std::string("\x01\x1F\x7F"
                   "ab ",
                   6),
       "___ab.BAS"},
      {"zero bytes", std::string(6, '\0'), "______.BAS"},
      {"the MSX's own characters",
       "\x80\xFF"
       "abc ",
       "__abc.BAS"},
      {"a trailing dot", "GAME. ", "GAME_.BAS"},
      {"dots alone", "..    ", "._.BAS"},
      // Windows' devices, in any case, with an extension after them too.
      {"CON", "CON   ", "CO_.BAS"},
      {"nul in lower case", "nul   ", "nu_.BAS"},
      {"PRN with a dot after it", "PRN.X ", "PR_.X.BAS"},
      {"AUX and a space before the dot", "AUX .X", "AU_ .X.BAS"},
      {"COM1", "COM1  ", "COM_.BAS"},
      {"lpt9", "lpt9  ", "lpt_.BAS"},
      {"COM0", "COM0  ", "COM_.BAS"},
      {"LPT0", "LPT0  ", "LPT_.BAS"},
      {"the console's input", "CONIN$", "CONIN_.BAS"},
      {"conin$ in lower case", "conin$", "conin_.BAS"},
      {"the clock", "CLOCK$", "CLOCK_.BAS"},
      {"a superscript digit is an MSX character", "COM\xB9  ", "COM_.BAS"},
      {"COMA is no device", "COMA  ", "COMA.BAS"},
      {"CONS is no device", "CONS  ", "CONS.BAS"},
      {"LPT10 is no device", "LPT10 ", "LPT10.BAS"},
  };
  for (const Case& c : cases) {
    // Checked before Basic copies six characters out of the string.
    ASSERT_EQ(c.tape.size(), 6u) << c.label;
    EXPECT_EQ(ExtractNames({Basic(c.tape)}), std::vector<std::string>{c.name}) << c.label;
  }
}

TEST(ExtractNames, KindsTakeTheirExtensionsAndRepeatedNamesANumber) {
  struct Case {
    const char* label;
    std::vector<FoundFile> files;
    // One for each file, in the same order; an empty one where nothing is to be written.
    std::vector<std::string> names;
  };
  const std::string blank(6, ' ');
  // Names clash with their extension on, whatever their case, and numbers start at 2. For A, A-2,
  // A the third file finds A-2.BAS taken and becomes A-3.BAS; for A, A, A-2 the second takes
  // A-2.BAS, so the tape's own A-2 becomes A-2-2.BAS.
  const Case cases[] = {
      {"each kind",
       {Basic("a     "), Found(FileKind::Binary, "b     "), Found(FileKind::Ascii, "c     "),
        Found(FileKind::NoHeader, blank)},
       {"a.BAS", "b.BIN", "c.ASC", "FILE1.DAT"}},
      {"one name, three kinds: no clash",
       {Basic("game  "), Found(FileKind::Binary, "game  "), Found(FileKind::Ascii, "game  ")},
       {"game.BAS", "game.BIN", "game.ASC"}},
      {"three of one name",
       {Basic("GAME  "), Basic("GAME  "), Basic("GAME  ")},
       {"GAME.BAS", "GAME-2.BAS", "GAME-3.BAS"}},
      {"the same but for case",
       {Basic("game  "), Basic("GAME  "), Basic("Game  ")},
       {"game.BAS", "GAME-2.BAS", "Game-3.BAS"}},
      {"a tape name that is a number made",
       {Basic("A     "), Basic("A-2   "), Basic("A     ")},
       {"A.BAS", "A-2.BAS", "A-3.BAS"}},
      {"a number made that is a tape name",
       {Basic("A     "), Basic("A     "), Basic("A-2   ")},
       {"A.BAS", "A-2.BAS", "A-2-2.BAS"}},
      {"two names made safe alike", {Basic("a?    "), Basic("a*    ")}, {"a_.BAS", "a_-2.BAS"}},
      // Blank names are counted among themselves.
      {"blank names",
       {Found(FileKind::NoHeader, blank), Basic("boot  "), Basic(blank),
        Found(FileKind::NoHeader, blank)},
       {"FILE1.DAT", "boot.BAS", "FILE2.BAS", "FILE3.DAT"}},
      {"a blank name's number taken by a tape name",
       {Basic("FILE1 "), Basic(blank)},
       {"FILE1.BAS", "FILE1-2.BAS"}},
      // Nothing is written of a header with no data: no name is taken.
      {"a header with no data",
       {Found(FileKind::Binary, "game  ", FileProblem::NoData), Found(FileKind::Binary, "game  "),
        Found(FileKind::Basic, blank, FileProblem::NoData), Basic(blank)},
       {"", "game.BIN", "", "FILE1.BAS"}},
      {"a file with another problem is named",
       {Found(FileKind::Binary, "game  ", FileProblem::BinaryLength)},
       {"game.BIN"}},
  };
  // Comparing whole lists checks the order and the count as well.
  for (const Case& c : cases) EXPECT_EQ(ExtractNames(c.files), c.names) << c.label;
}

}  // namespace
