#include "formats/lay_out.h"

#include "formats/cas_image.h"
#include "formats/raw_layout.h"
#include "formats/tsx_image.h"

Layout LayOutInput(TapeMode mode, std::vector<uint8_t> input, const std::array<uint8_t, 6>& name,
                   uint32_t pauseMs) {
  if (IsCasImage(input)) return LayOutCasImage(std::move(input), pauseMs);
  if (IsTsxImage(input)) return LayOutTsxImage(std::move(input), name);
  return LayOutRawFile(mode, std::move(input), name);
}
