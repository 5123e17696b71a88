#include "formats/msx_text.h"

#include <algorithm>

#include "tape/msx_header.h"

constexpr uint8_t CarriageReturn = 0x0D, LineFeed = 0x0A;

static bool IsBareLineFeed(const std::vector<uint8_t>& text, size_t at) {
  return text[at] == LineFeed && (at == 0 || text[at - 1] != CarriageReturn);
}

std::vector<uint8_t> WithMsxLineEnds(std::vector<uint8_t> text) {
  const size_t end =
      static_cast<size_t>(std::find(text.begin(), text.end(), EndOfText) - text.begin());
  size_t bare = 0;
  for (size_t at = 0; at < end; ++at) bare += IsBareLineFeed(text, at) ? 1 : 0;
  if (bare == 0) return text;
  std::vector<uint8_t> msx;
  msx.reserve(text.size() + bare);
  for (size_t at = 0; at < end; ++at) {
    if (IsBareLineFeed(text, at)) msx.push_back(CarriageReturn);
    msx.push_back(text[at]);
  }
  msx.insert(msx.end(), text.begin() + static_cast<long>(end), text.end());
  return msx;
}
