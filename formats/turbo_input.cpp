#include "formats/turbo_input.h"

#include <optional>

#include "formats/cas_image.h"
#include "formats/disk_formats.h"
#include "formats/turbo_layout.h"
#include "tape/turbo_format.h"
#include "tsx/tsx_image.h"

// A disk BSAVE file's bytes with the addresses its header gives, whatever
// the program's mode: the header says what the file is. (No tape image
// begins as that header does.)
static std::optional<Layout> DiskBinaryLayout(const std::vector<uint8_t>& input,
                                              const std::array<uint8_t, 6>& name, uint32_t speed) {
  const TapeData data = ExamineDiskHeader(BSave, input.data(), input.size(), input.size());
  if (!data.ownAddresses) return std::nullopt;
  const auto first = input.begin() + static_cast<long>(data.skip);
  std::vector<uint8_t> bytes(first, first + static_cast<long>(data.limit));
  return LayOutTurboBinary(std::move(bytes), {data.start, data.end, data.execute}, name, speed);
}

Layout LayOutTurboInput(std::vector<uint8_t> input, const std::array<uint8_t, 6>& name,
                        const TurboInput& how) {
  if (how.rom) return LayOutTurboRom(std::move(input), name, how.speed);
  if (std::optional<CasBinary> binary = SoleBinaryOf(input)) {
    return LayOutTurboBinary(std::move(binary->bytes), binary->addresses, binary->name, how.speed);
  }
  if (std::optional<Layout> binary = DiskBinaryLayout(input, name, how.speed)) return *binary;
  Layout layout = IsTsxImage(input)
                      ? LayOutTsxImage(std::move(input), name, BiosTurboBaud)
                      : LayOutInput(how.mode, std::move(input), name, how.pauseMs, how.named);
  if (!layout.tape.pieces.empty()) {
    layout.messages.push_back(
        {.note = LayoutNote::BiosSpeedOnly, .count = static_cast<uint32_t>(BiosTurboBaud)});
  }
  return layout;
}
