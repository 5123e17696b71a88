#include "formats/lay_out.h"

#include <algorithm>
#include <string_view>

#include "formats/cas_image.h"
#include "formats/raw_layout.h"
#include "tsx/tsx_image.h"

// The name endings of the images, in small letters.
constexpr std::string_view CasEnding = ".cas", TsxEnding = ".tsx";

static char LowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

static bool EndsInAnyCase(const std::string& path, std::string_view ending) {
  return path.size() >= ending.size() &&
         std::equal(ending.begin(), ending.end(), path.end() - static_cast<long>(ending.size()),
                    [](char e, char p) { return e == LowerAscii(p); });
}

NamedImage ImageNamedBy(const std::string& path) {
  if (EndsInAnyCase(path, CasEnding)) return NamedImage::Cas;
  if (EndsInAnyCase(path, TsxEnding)) return NamedImage::Tsx;
  return NamedImage::None;
}

Layout LayOutInput(TapeMode mode, std::vector<uint8_t> input, const std::array<uint8_t, 6>& name,
                   uint32_t pauseMs, NamedImage named) {
  if (IsCasImage(input)) return LayOutCasImage(std::move(input), pauseMs);
  if (IsTsxImage(input)) return LayOutTsxImage(std::move(input), name);
  switch (named) {
    case NamedImage::Cas:
      return LaidOut({}, {{LayoutNote::NotCasImage}});
    case NamedImage::Tsx:
      return LaidOut({}, {{LayoutNote::NotTsxImage}});
    case NamedImage::None:
      break;
  }
  return LayOutRawFile(mode, std::move(input), name);
}
