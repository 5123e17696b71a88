#include "tape/msx_loading.h"

#include <cstdio>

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
