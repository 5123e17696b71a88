// Under --turbo, what goes in turbo blocks and what the BIOS reads at
// 3600 baud, with the notice: by what the file is, in every mode.
#include "formats/turbo_input.h"

#include <gtest/gtest.h>

#include "tape/turbo_format.h"
#include "tests/images/cas_bytes.h"
#include "tests/images/tsx_builder.h"

namespace {

constexpr std::array<uint8_t, 6> Name = {'f', 'i', 'l', 'e', ' ', ' '};
constexpr uint8_t BinaryType = 0xD0, TokenizedType = 0xD3;

// "AB", then bytes up to 8 KiB.
ImageBytes Rom() {
  ImageBytes rom(8192, 0x5A);
  rom[0] = 'A', rom[1] = 'B';
  return rom;
}

// A disk BSAVE file of 9000h to 9002h, started at 9000h.
const ImageBytes DiskBinary = {0xFE, 0x00, 0x90, 0x02, 0x90, 0x00, 0x90, 0xC9, 0x00, 0x00};
const ImageBytes BinaryBlock = {0x00, 0x90, 0x02, 0x90, 0x00, 0x90, 0xC9, 0x00, 0x00};

enum class Played { Turbo, Bios, Nothing };

struct InputCase {
  const char* what;
  ImageBytes input;
  TapeMode mode;
  bool rom;
  NamedImage named;
  Played played;
};

std::vector<InputCase> InputCases() {
  const ImageBytes header = Header(BinaryType, "GAME  ");
  const ImageBytes oneBinary = CasImageOf({header, BinaryBlock}, false);
  const ImageBytes twoBinaries = CasImageOf({header, BinaryBlock, header, BinaryBlock}, false);
  const ImageBytes program = CasImageOf({Header(TokenizedType, "PROG  "), EndProgram}, false);
  const ImageBytes tsx = TsxBuilder().MsxBlock(0, 100, {0x41}).bytes();
  const ImageBytes raw = {0x00, 0x01, 0x02};
  return {
      {"a ROM", Rom(), BSave, true, NamedImage::None, Played::Turbo},
      {"a ROM in qelsave", Rom(), Save, true, NamedImage::None, Played::Turbo},
      {"a disk BSAVE file in qelbsave", DiskBinary, BSave, false, NamedImage::None, Played::Turbo},
      {"a disk BSAVE file in qelcsave", DiskBinary, CSave, false, NamedImage::None, Played::Turbo},
      {"a disk BSAVE file in qelsave", DiskBinary, Save, false, NamedImage::None, Played::Turbo},
      {"a CAS image of one binary", oneBinary, CSave, false, NamedImage::Cas, Played::Turbo},
      {"a CAS image of two binaries", twoBinaries, BSave, false, NamedImage::Cas, Played::Bios},
      {"a CAS image of a program", program, CSave, false, NamedImage::None, Played::Bios},
      {"a TSX image", tsx, CSave, false, NamedImage::Tsx, Played::Bios},
      {"a raw binary", raw, BSave, false, NamedImage::None, Played::Bios},
      {"a raw program", raw, CSave, false, NamedImage::None, Played::Bios},
      {"a raw text", raw, Save, false, NamedImage::None, Played::Bios},
      // refused as without --turbo, and no notice for nothing played
      {"a file named .cas that is none", raw, CSave, false, NamedImage::Cas, Played::Nothing},
      {"a ROM without AB", raw, BSave, true, NamedImage::None, Played::Nothing},
  };
}

TEST(LayOutTurboInput, PlaysWhatCarriesItsAddressesInTurboBlocks) {
  const LayoutMessage notice{.note = LayoutNote::BiosSpeedOnly,
                             .count = static_cast<uint32_t>(BiosTurboBaud)};
  for (const InputCase& c : InputCases()) {
    SCOPED_TRACE(c.what);
    const Layout layout = LayOutTurboInput(c.input, Name, {c.mode, c.rom, c.named, 2000, 7000});
    const bool noticed =
        std::find(layout.messages.begin(), layout.messages.end(), notice) != layout.messages.end();
    switch (c.played) {
      case Played::Turbo:
        EXPECT_EQ(layout.tape.turboSpeed, 7000u);
        EXPECT_FALSE(noticed);
        EXPECT_EQ(layout.tape.files.size(), 2u);  // the first stage, the blocks
        break;
      case Played::Bios:
        EXPECT_EQ(layout.tape.turboSpeed, 0u);
        EXPECT_TRUE(noticed);
        EXPECT_FALSE(layout.tape.pieces.empty());
        break;
      case Played::Nothing:
        EXPECT_TRUE(layout.tape.pieces.empty());
        EXPECT_FALSE(noticed);
        EXPECT_FALSE(layout.messages.empty());
        break;
    }
  }
}

// A CAS image's binary keeps its own name; the ROM and the disk file take
// the one given.
TEST(LayOutTurboInput, NamesTheTapeAsTheFileNamesItself) {
  const ImageBytes image = CasImageOf({Header(BinaryType, "GAME  "), BinaryBlock}, false);
  const std::array<uint8_t, 6> game = {'G', 'A', 'M', 'E', ' ', ' '};
  EXPECT_EQ(LayOutTurboInput(image, Name, {CSave, false, NamedImage::Cas, 2000, 6000})
                .tape.files.front()
                .name,
            game);
  EXPECT_EQ(LayOutTurboInput(DiskBinary, Name, {BSave, false, NamedImage::None, 2000, 6000})
                .tape.files.front()
                .name,
            Name);
}

}  // namespace
