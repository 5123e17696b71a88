#include "cli/program_mode.h"

#include "platform/os.h"

// The words that pick a mode in the program's lowered file name.
static constexpr char BSaveWord[] = "bsave";
static constexpr char CSaveWord[] = "csave";

TapeMode ModeOfProgramPath(std::string path) {
  LowerPathInPlace(path);
  const std::string fileName = path.substr(FileNameStart(path));
  TapeMode mode = Save;
  if (fileName.find(BSaveWord) != std::string::npos) mode = BSave;
  if (fileName.find(CSaveWord) != std::string::npos) mode = CSave;
  return mode;
}

TapeMode DetectMode(const char* startedAs) { return ModeOfProgramPath(OwnProgramPath(startedAs)); }

const char* ModeName(TapeMode mode) {
  switch (mode) {
    case Save:
      return "SAVE";
    case BSave:
      return "BSAVE";
    case CSave:
      return "CSAVE";
  }
  return "";  // not reached: every mode has its case
}

const char* CommandName(TapeMode mode) {
  switch (mode) {
    case Save:
      return "qelsave";
    case BSave:
      return "qelbsave";
    case CSave:
      return "qelcsave";
  }
  return "";  // not reached: every mode has its case
}
