// The program's exit status on each way out, through the real program over
// a recording sound port: what a script that runs it is told.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "output/port_open.h"
#include "play/tape_run.h"
#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "tests/fakes/fake_buffer_device.h"
#include "tests/fakes/program_in_process.h"
#include "tests/fakes/recording_port.h"
#include "tests/images/cas_bytes.h"
#include "tests/images/tsx_builder.h"
#include "texts/console_encoding.h"

namespace {

// The statuses a script sees (docs/manual.md, "Exit status").
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int BadCommandLine = 2;
constexpr int Stopped = 3;

constexpr uint8_t TsxVersion2 = 2;
constexpr uint16_t TonePulse = 729;
constexpr uint16_t TonePulses = 100;
constexpr uint8_t StandardDataId = 0x10;
constexpr uint16_t AnnouncedBytes = 100;
constexpr uint16_t PauseMs = 1000;
// A small file of any bytes; where a gap is told to be.
constexpr size_t GameBytes = 40;
constexpr uint8_t GameByte = 0x21;
constexpr uint64_t GapSample = 1000;

// The device's script for a case, set before the run.
using Script = std::function<void()>;

// A file that plays, and where to put the others.
class ExitStatusTest : public FakeAudioTest {
 protected:
  // The files are made and removed here: the fixture's SetUp runs again in
  // its TearDown.
  ExitStatusTest() : dir_(::testing::TempDir() + "qel-status-" + std::to_string(getpid()) + "-") {
    Write("game.bin", ImageBytes(GameBytes, GameByte));
    made_.push_back(Path("out.wav"));  // the run that writes it makes it
  }
  ~ExitStatusTest() override {
    for (const std::string& path : made_) std::remove(path.c_str());
  }
  std::string Path(const std::string& name) const { return dir_ + name; }
  void Write(const std::string& name, const ImageBytes& bytes) {
    std::ofstream file(Path(name), std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    made_.push_back(Path(name));
  }
  // Runs the program as qelcsave with these words over the device as the
  // script sets it; what it prints is kept in printed_, standard output's
  // before standard error's.
  int Run(std::vector<std::string> words, const Script& device) {
    ResetAudioState();
    ResetPortRecord();
    device();
    words.insert(words.begin(), "qelcsave");
    const InProcessRun run = RunInProcess(std::move(words));
    printed_ = run.printed;
    return run.status;
  }

  std::string printed_;

 private:
  std::string dir_;
  std::vector<std::string> made_;
};

void Plays() {}
void RefusesEveryRate() {
  for (uint32_t rate : RateCandidates) Recorded.refusedRates[rate] = "refused";
}
// At the first write, the port fails in one of its ways.
void FallsWith(PortState state) {
  Recorded.beforeWrite = [state](PortRecord& port) { port.health = {state, GapSample}; };
}
void StopsResponding() { FallsWith(PortState::Lost); }
void RunsDry() { FallsWith(PortState::Gap); }

struct StatusCase {
  const char* label;
  std::vector<std::string> words;  // after the program's name
  Script device;
  int status;
  const char* said;  // a part of its message; nullptr: the banner alone
};

const std::string LineEnd = "\n";

TEST_F(ExitStatusTest, TellsAScriptHowTheRunEnded) {
  Write("nothing.tsx", TsxBuilder().Text("no signal").bytes());
  Write("v2.tsx", TsxBuilder(TsxVersion2).Pause(PauseMs).bytes());
  // A tone, then a block that announces more bytes than the file holds.
  Write("cut.tsx", TsxBuilder()
                       .PureTone(TonePulse, TonePulses)
                       .Byte(StandardDataId)
                       .Word(PauseMs)
                       .Word(AnnouncedBytes)
                       .bytes());
  const std::string file = Path("game.bin");
  const StatusCase cases[] = {
      // 0: the run did all it was asked
      {"the whole tape played", {file}, Plays, Done, nullptr},
      {"played at 2400 baud, volume 20", {file, "+2", "0020"}, Plays, Done, nullptr},
      {"--help", {"--help"}, Plays, Done, "-V, --version         "},
      {"-h", {"-h"}, Plays, Done, "-V, --version         "},
      {"--version", {"--version"}, Plays, Done, "バージョン"},
      {"-V", {"-V"}, Plays, Done, "バージョン"},
      {"a WAV file written", {"-o", Path("out.wav"), file}, Plays, Done, nullptr},
      {"--list", {"--list", file}, Plays, Done, "MSXで入力: CLOAD のあと RUN"},
      // a warning, and the blocks before it play whole
      {"a TSX image cut short after a tone",
       {Path("cut.tsx")},
       Plays,
       Done,
       "その前までを再生します"},
      // 2: the command line is wrong; nothing was tried
      {"no FILE: the usage", {}, Plays, BadCommandLine, "使用法"},
      {"options and no FILE", {"--invert"}, Plays, BadCommandLine, "使用法"},
      {"an unknown option", {"--bogus", file}, Plays, BadCommandLine, "不明なオプションです"},
      {"an option without its value",
       {"--wav"},
       Plays,
       BadCommandLine,
       "オプションの値がありません"},
      {"an option's value refused",
       {"--sample-rate", "22050", file},
       Plays,
       BadCommandLine,
       "[--sample-rate 22050]"},
      {"a WAV rate too low for the baud rate",
       {"-o", Path("low.wav"), "--sample-rate", "8000", file, "9600"},
       Plays,
       BadCommandLine,
       "[--sample-rate 8000]"},
      {"--start past the tape's one file",
       {"--start", "2", file},
       Plays,
       BadCommandLine,
       "--start 2 のファイルがありません(ファイルは1個)"},
      {"--start past the end, into a WAV file",
       {"--start", "2", "-o", Path("start.wav"), file},
       Plays,
       BadCommandLine,
       "--start 2 のファイルがありません"},
      {"--start 0", {"--start", "0", file}, Plays, BadCommandLine, "[--start 0]"},
      {"a bad rate", {file, "3"}, Plays, BadCommandLine, "転送速度の指定が異常です"},
      {"a rate that is no number",
       {file, "2abc"},
       Plays,
       BadCommandLine,
       "転送速度の指定が異常です"},
      {"a volume beyond 30", {file, "1", "256"}, Plays, BadCommandLine, "音量の指定が異常です"},
      {"a volume that is no number",
       {file, "1", "loud"},
       Plays,
       BadCommandLine,
       "音量の指定が異常です"},
      // 1: the run could not be finished
      {"a file that cannot be opened",
       {Path("missing.bin")},
       Plays,
       Failed,
       "指定のファイルを開けません"},
      {"no device takes the signal",
       {file},
       RefusesEveryRate,
       Failed,
       "サウンドデバイスを開けません.refused"},
      {"the device stopped",
       {file},
       StopsResponding,
       Failed,
       "サウンドデバイスへの出力が途中で止まりました"},
      {"a gap in the sound", {file}, RunsDry, Failed, "音が途切れたので再生を止めました"},
      {"a WAV file that cannot be made",
       {"-o", Path("no-such-folder/out.wav"), file},
       Plays,
       Failed,
       "WAVファイルを作れません"},
      {"--list-devices finding none",
       {"--list-devices"},
       Plays,
       Failed,
       "サウンドデバイスが見つかりません"},
      {"--list of a file that cannot be opened",
       {"--list", Path("missing.bin")},
       Plays,
       Failed,
       "指定のファイルを開けません"},
      {"a TSX image with nothing to play",
       {Path("nothing.tsx")},
       Plays,
       Failed,
       "TSXイメージに再生する信号がありません"},
      {"a TSX image of another version",
       {Path("v2.tsx")},
       Plays,
       Failed,
       "TSXイメージの版2.21には対応していません"},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.label);
    const int status = Run(c.words, c.device);
    EXPECT_EQ(status, c.status) << printed_;
    // And it ended that way: its message, or the banner alone.
    if (c.said == nullptr) {
      EXPECT_EQ(printed_.find(LineEnd), printed_.size() - LineEnd.size()) << printed_;
    } else {
      EXPECT_NE(printed_.find(c.said), std::string::npos) << printed_;
    }
  }
}

// 3: the listener stopped it. q or Escape, as the keys set it in the run's
// control, while the port plays.
TEST_F(ExitStatusTest, TellsAScriptThatTheListenerStoppedThePlay) {
  ResetPortRecord();
  PlayerControl control;
  Recorded.beforeWrite = [&control](PortRecord&) { control.stopWanted = true; };
  ::testing::internal::CaptureStdout();
  const ConsoleEncoding encoding("UTF-8");
  const ExitStatus status =
      RunTape(CSave, Path("game.bin"), false, 0, SignalSettings{}, RunTarget{},
              MessagePrinter({stdout, stdout}, encoding, Language::Japanese), control);
  printed_ = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(static_cast<int>(status), Stopped) << printed_;
  EXPECT_NE(printed_.find("ユーザーの操作で再生を中止しました"), std::string::npos) << printed_;
}

// The gap message names the file the gap is in, from where the play began,
// and the --start that plays it again.
TEST_F(ExitStatusTest, TheGapMessageNamesItsFileAndItsStart) {
  Write("three.cas", ThreeFileCasImage());
  // A file is a long tone of 6.67 s, its header (0.15 s), 0.83 s of
  // silence, a short tone of 1.67 s and its program (0.14 s): 9.45 s; each
  // later file begins with 2 s of pause, so file 2 at 9.45 s and its long
  // tone at 11.45 s, file 3's long tone at 22.9 s.
  const struct {
    const char* what;
    std::vector<std::string> words;
    uint64_t gapAfter;  // samples the port takes before its gap
    const char* said;
  } cases[] = {
      // from the start, 11 s in: in the pause that begins file 2
      {"in file 2", {Path("three.cas")}, 11 * 48000, "(0:11付近、ファイル2 [two.  ])。"},
      {"in file 2, its --start", {Path("three.cas")}, 11 * 48000, "(--start 2 でこのファイルから)"},
      // from the third file, 1 s in: the time is the tape's, 23.9 s
      {"in file 3 after --start 3",
       {"--start", "3", Path("three.cas")},
       48000,
       "(0:23付近、ファイル3 [three.])。もう一度再生してください(--start 3 でこのファイルから)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const uint64_t gapAfter = c.gapAfter;
    const int status = Run(c.words, [gapAfter] {
      Recorded.beforeWrite = [gapAfter](PortRecord& port) {
        if (port.samples.size() >= gapAfter) port.health = {PortState::Gap, gapAfter};
      };
    });
    EXPECT_EQ(status, Failed);
    EXPECT_NE(printed_.find(c.said), std::string::npos) << printed_;
  }
}

}  // namespace
