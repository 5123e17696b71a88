// --decode of the program's own turbo tapes, played by its renderer into a
// WAV file: the file the blocks make after their first stage, a row of the
// table, --extract giving it back byte for byte; a block changed or left
// out a doubt and status 1; a block played again after a bad copy clean;
// every speed at both rates read back exactly; a live recording the same.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "formats/turbo_layout.h"
#include "tape/msx_header.h"
#include "tape/turbo_format.h"
#include "formats/cas_image.h"
#include "tests/fakes/program_in_process.h"
#include "tests/fakes/scripted_input.h"
#include "tests/images/turbo_tape.h"
#include "tests/support/rendered_signal.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr int Done = 0;
constexpr int Failed = 1;
constexpr uint32_t KiB = 1024;
constexpr std::array<uint8_t, 6> Name = {'G', 'A', 'M', 'E', ' ', ' '};

// A 16 KiB ROM at 4000h ("AB", INIT 4010h): four blocks, the first and the
// third of text that packs, the second and the fourth random, which does not.
Bytes TestRom(uint32_t size = 16 * KiB) {
  Bytes rom(size);
  std::mt19937 random(7);
  const std::string text = "10 PRINT \"TURBO\": GOTO 10 ";
  for (size_t i = 0; i < size; ++i) {
    const bool packs = i / TurboBlockBytes % 2 == 0;
    rom[i] = packs ? static_cast<uint8_t>(text[i % text.size()] + i / 512 % 3)
                   : static_cast<uint8_t>(random());
  }
  rom[0] = 'A';
  rom[1] = 'B';
  rom[2] = 0x10;
  rom[3] = 0x40;
  return rom;
}

// The flags of each turbo block's header on the tape.
std::vector<uint8_t> FlagsOf(const Tape& tape) {
  std::vector<uint8_t> flags;
  for (const TapePiece& piece : tape.pieces) {
    if (piece.kind == PieceKind::TurboBytes && piece.role == PieceRole::Header) {
      flags.push_back(tape.bytes[piece.first + 1]);
    }
  }
  return flags;
}

Bytes Read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class TurboRecording : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LANGUAGE", "en", 1);  // the table looked for in English
    dir_ = fs::path(::testing::TempDir()) /
           ("qel-turbo-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    unsetenv("LANGUAGE");
    fs::remove_all(dir_);
  }

  // The tape played at rate into a WAV file, then --decode with --extract.
  int Decode(const Tape& tape, uint32_t rate = 44100) {
    SignalSettings settings;
    settings.rate = rate;
    settings.baud = BiosTurboBaud;
    const fs::path wav = dir_ / "tape.wav";
    EXPECT_TRUE(WriteTapeWav(tape, settings, wav.string()));
    fs::remove_all(dir_ / "files");
    fs::remove(dir_ / "out.cas");
    const InProcessRun run =
        RunInProcess({"qelbsave", "--decode", wav.string(), (dir_ / "out.cas").string(),
                      "--extract", (dir_ / "files").string()});
    printed_ = run.printed;
    return run.status;
  }
  bool Printed(const std::string& text) const { return printed_.find(text) != std::string::npos; }

  fs::path dir_;
  std::string printed_;
};

TEST_F(TurboRecording, TheBlocksAfterTheirFirstStageAreTheRomBackInTheTable) {
  const Bytes rom = TestRom();
  const Layout layout = LayOutTurboRom(rom, Name, DefaultTurboSpeed);
  ASSERT_EQ(FlagsOf(layout.tape), (std::vector<uint8_t>{TurboPacked, 0, TurboPacked, 0}));
  ASSERT_EQ(Decode(layout.tape), Done) << printed_;
  // The stage a binary of the BIOS's, the ROM after it; its bytes in full.
  EXPECT_TRUE(Printed("  1  \"GAME  \"  binary")) << printed_;
  EXPECT_TRUE(Printed("  2  \"GAME  \"  ROM         16384\n")) << printed_;
  for (const char* row : {"turbo block 1  at ", "turbo block 4  at "}) {
    EXPECT_TRUE(Printed(row)) << row << "\n" << printed_;
  }
  EXPECT_TRUE(Printed("polarity normal")) << printed_;
  EXPECT_FALSE(Printed("doubt")) << printed_;
  EXPECT_TRUE(Printed("The turbo blocks are not in the CAS image")) << printed_;
  EXPECT_EQ(Read(dir_ / "files" / "GAME.ROM"), rom);
  // The first stage is the program's own loader: not extracted.
  EXPECT_FALSE(fs::exists(dir_ / "files" / "GAME.BIN"));
}

TEST_F(TurboRecording, ABinaryIsExtractedAsADiskBsaveFile) {
  const Bytes code = TestRom(10000);
  const BinaryAddresses addresses{0x8000, 0x8000 + 9999, 0x8123};
  const Layout layout = LayOutTurboBinary(code, addresses, Name, DefaultTurboSpeed);
  ASSERT_EQ(Decode(layout.tape), Done) << printed_;
  EXPECT_TRUE(Printed("  2  \"GAME  \"  binary      10000  &H8000  &HA70F  &H8123")) << printed_;
  Bytes disk = {0xFE, 0x00, 0x80, 0x0F, 0xA7, 0x23, 0x81};
  disk.insert(disk.end(), code.begin(), code.end());
  EXPECT_EQ(Read(dir_ / "files" / "GAME.BIN"), disk);
}

TEST_F(TurboRecording, ABadBlockIsADoubtAndAGoodCopyAfterItClearsIt) {
  const struct {
    const char* what;
    void (*damage)(Tape&);
    int status;
    const char* doubt;  // in the table, when in doubt
    const char* verdict;
  } cases[] = {
      {"the first stage not read",
       [](Tape& tape) {
         std::erase_if(tape.pieces, [](const TapePiece& piece) { return piece.file == 0; });
       },
       Failed, "doubt: no first stage was read", "1 of 1 files are in doubt"},
      {"a byte changed", [](Tape& tape) { ChangeTurboPayload(tape, 1); }, Failed,
       "doubt: the block's CRC-16 does not match", "1 of 2 files are in doubt"},
      {"a block left out", [](Tape& tape) { DropTurboBlock(tape, 1); }, Failed,
       "doubt: turbo block 2 was not read", "1 of 2 files are in doubt"},
      {"the last block left out", [](Tape& tape) { DropTurboBlock(tape, 3); }, Failed,
       "doubt: turbo block 4 was not read", "1 of 2 files are in doubt"},
      {"a packed block's byte changed, then played again",
       [](Tape& tape) {
         RepeatTurboBlock(tape, 2);
         ChangeTurboPayload(tape, 2);
       },
       Done, nullptr, "All 6 blocks read clean"},
      {"a stored block's byte changed, then played again",
       [](Tape& tape) {
         RepeatTurboBlock(tape, 1);
         ChangeTurboPayload(tape, 1);
       },
       Done, nullptr, "All 6 blocks read clean"},
  };
  const Bytes rom = TestRom();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Tape tape = LayOutTurboRom(rom, Name, DefaultTurboSpeed).tape;
    c.damage(tape);
    EXPECT_EQ(Decode(tape), c.status) << printed_;
    EXPECT_TRUE(Printed(c.verdict)) << printed_;
    if (c.doubt) {
      EXPECT_TRUE(Printed(c.doubt)) << printed_;
    } else {
      EXPECT_FALSE(Printed("doubt")) << printed_;
      EXPECT_EQ(Read(dir_ / "files" / "GAME.ROM"), rom);
    }
  }
}

// --record of the same sound, live: the ROM back, and the CAS image, kept
// as the blocks came, left with the first stage's two blocks alone.
TEST_F(TurboRecording, ALiveRecordingFindsTheRomToo) {
  const Bytes rom = TestRom();
  SignalSettings settings;
  settings.rate = 48000;
  settings.baud = BiosTurboBaud;
  ResetInputScript();
  Scripted.samples = RenderedTape(LayOutTurboRom(rom, Name, DefaultTurboSpeed).tape, settings);
  const fs::path cas = dir_ / "live.cas";
  const InProcessRun run = RunInProcess({"qelbsave", "--record", cas.string(), "--extract",
                                         (dir_ / "files").string(), "--record-silence", "1"});
  printed_ = run.printed;
  ASSERT_EQ(run.status, Done) << printed_;
  EXPECT_EQ(Read(dir_ / "files" / "GAME.ROM"), rom);
  const Bytes image = Read(cas);
  const Bytes mark(CasBlockMark.begin(), CasBlockMark.end());
  size_t marks = 0;
  for (auto at = image.begin();
       (at = std::search(at, image.end(), mark.begin(), mark.end())) != image.end(); ++at) {
    ++marks;
  }
  EXPECT_EQ(marks, 2u) << printed_;
}

// The program's tape and the reader each built to tape/turbo_format.h: at
// every speed and both rates the ROM comes back whole.
TEST_F(TurboRecording, EverySpeedAtBothRatesReadsBackExactly) {
  const Bytes rom = TestRom(8 * KiB);
  for (const uint32_t rate : {44100u, 48000u}) {
    for (const uint32_t speed : TurboSpeeds) {
      SCOPED_TRACE(std::to_string(speed) + " bit/s at " + std::to_string(rate) + " Hz");
      ASSERT_EQ(Decode(LayOutTurboRom(rom, Name, speed).tape, rate), Done) << printed_;
      EXPECT_EQ(Read(dir_ / "files" / "GAME.ROM"), rom);
    }
  }
}

}  // namespace
