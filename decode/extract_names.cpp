#include "decode/extract_names.h"

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

namespace {

constexpr char Replacement = '_';
constexpr char Space = ' ';
constexpr char Dot = '.';
constexpr char NumberMark = '-';
constexpr unsigned char FirstPrintable = 0x20;
constexpr unsigned char Delete = 0x7F;
constexpr unsigned char FirstHigh = 0x80;  // the MSX's own characters, no one else's
constexpr std::string_view Refused = "<>:\"/\\|?*";
constexpr std::string_view BlankStem = "FILE";
constexpr unsigned FirstRepeat = 2;  // the second file of a name is its -2

// Names Windows keeps for its devices, with any extension: the console's
// input (CONOUT$ is longer than a tape's name), the clock of the systems
// before, and the ports, COM0 to COM9 and LPT0 to LPT9. Their forms with a
// superscript digit never arise, as no byte of the MSX's own characters is
// kept.
constexpr std::array<std::string_view, 6> DeviceNames = {"CON", "PRN",    "AUX",
                                                         "NUL", "CONIN$", "CLOCK$"};
constexpr std::array<std::string_view, 2> PortNames = {"COM", "LPT"};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return Upper(c); });
  return text;
}

bool IsDeviceName(const std::string& stem) {
  const std::string upper = Upper(stem);
  if (std::find(DeviceNames.begin(), DeviceNames.end(), upper) != DeviceNames.end()) return true;
  constexpr size_t PortStemLength = 3;  // then one digit
  return upper.size() == PortStemLength + 1 && upper[PortStemLength] >= '0' &&
         upper[PortStemLength] <= '9' &&
         std::find(PortNames.begin(), PortNames.end(), upper.substr(0, PortStemLength)) !=
             PortNames.end();
}

// The tape's name with what a file system refuses replaced; empty when blank.
std::string SafeName(const decltype(TapeFile::name)& field) {
  std::string name(field.begin(), field.end());
  while (!name.empty() && name.back() == Space) name.pop_back();
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < FirstPrintable || byte == Delete || byte >= FirstHigh ||
        Refused.find(c) != Refused.npos) {
      c = Replacement;
    }
  }
  if (!name.empty() && name.back() == Dot) name.back() = Replacement;
  // Windows takes "CON.BAS" and "CON .X.BAS" for the device as well.
  size_t stemEnd = std::min(name.find(Dot), name.size());
  while (stemEnd > 0 && name[stemEnd - 1] == Space) --stemEnd;
  if (stemEnd > 0 && IsDeviceName(name.substr(0, stemEnd))) name[stemEnd - 1] = Replacement;
  return name;
}

const char* Extension(FileKind kind) {
  switch (kind) {
    case FileKind::Basic:
      return ".BAS";
    case FileKind::Binary:
      return ".BIN";
    case FileKind::Ascii:
      return ".ASC";
    case FileKind::NoHeader:
    case FileKind::ImageBlock:
      break;
  }
  return ".DAT";
}

const char* Extension(TurboKind kind) {
  switch (kind) {
    case TurboKind::Rom:
      return ".ROM";
    case TurboKind::Binary:
      return ".BIN";
    case TurboKind::Unknown:
      break;
  }
  return ".DAT";
}

// Names taken in turn, none twice.
class Namer {
 public:
  std::string Take(const decltype(TapeFile::name)& field, const std::string& extension) {
    std::string stem = SafeName(field);
    if (stem.empty()) stem = std::string(BlankStem) + std::to_string(++blanks_);
    std::string name = stem + extension;
    for (unsigned repeat = FirstRepeat; taken_.count(Upper(name)) > 0; ++repeat) {
      name = stem + NumberMark + std::to_string(repeat) + extension;
    }
    taken_.insert(Upper(name));
    return name;
  }

 private:
  std::set<std::string> taken_;  // upper case: Windows tells names apart without it
  unsigned blanks_ = 0;
};

}  // namespace

std::vector<std::string> ExtractNames(const std::vector<FoundFile>& files,
                                      const std::vector<TurboFile>& turbo) {
  std::vector<bool> stage(files.size(), false);
  for (const TurboFile& file : turbo) {
    if (file.stage) stage[*file.stage] = true;
  }
  std::vector<std::string> names;
  names.reserve(files.size() + turbo.size());
  Namer namer;
  for (size_t i = 0; i < files.size(); ++i) {
    const FoundFile& file = files[i];
    if (file.problem == FileProblem::NoData || stage[i]) {
      names.emplace_back();
      continue;
    }
    names.push_back(namer.Take(file.file.name, Extension(file.file.kind)));
  }
  for (const TurboFile& file : turbo) names.push_back(namer.Take(file.name, Extension(file.kind)));
  return names;
}
