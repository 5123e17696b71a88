// Runs the built programs as a user runs them and checks what they print.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string BinDir = QEL_BIN_DIR;
const std::string HelpText = QEL_HELP_TEXT;
const std::string CommandMark = "%s";

struct Finished {
  std::string out;
  std::string err;
  int status;  // exit status, or -1 when the program did not exit normally
};

std::string ReadAll(int descriptor) {
  std::string text;
  char chunk[4096];
  for (ssize_t got; (got = read(descriptor, chunk, sizeof chunk)) > 0;)
    text.append(chunk, static_cast<size_t>(got));
  close(descriptor);
  return text;
}

// Starts program with argv[0] = startedAs, with these variables alone in
// its environment (the C locale unless told).
Finished RunAs(const std::string& program, const std::string& startedAs,
               std::vector<std::string> words,
               std::vector<std::string> environment = {"LC_ALL=C"}) {
  std::vector<std::string> all{startedAs};
  all.insert(all.end(), words.begin(), words.end());
  std::vector<char*> argv;
  for (std::string& w : all) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);

  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0) return {"", "pipe failed", -1};
  const pid_t child = fork();
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    close(err[0]);
    close(err[1]);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(out[1]);
  close(err[1]);
  Finished done;
  done.out = ReadAll(out[0]);  // both outputs are far below a pipe's size
  done.err = ReadAll(err[0]);
  int raw = 0;
  waitpid(child, &raw, 0);
  done.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // Linux's line end is LF alone: no carriage return anywhere.
  EXPECT_EQ(done.out.find('\r'), std::string::npos) << startedAs;
  EXPECT_EQ(done.err.find('\r'), std::string::npos) << startedAs;
  return done;
}

// "qelcsave" for "CSAVE".
std::string Command(std::string mode) {
  for (char& c : mode) c = static_cast<char>(c - 'A' + 'a');
  return "qel" + mode;
}

// What the console shows, as UTF-8 in the C locale.
std::string BannerOf(const std::string& mode) {
  return "QEL" + mode + " ファイルをMSXのカセット信号として再生します\n";
}
// The usage names the command of the mode.
std::string UsageOf(const std::string& mode) {
  return "使用法:" + Command(mode) +
         " [オプション] <ファイル名> [転送速度 [音量]]\n"
         "転送速度:1...1200baud 2...2400baud 150...9600 (1200)  音量:0 ... 30 (10)\n"
         "オプションなどの説明は --help で表示します\n";
}
const std::string BadVolume = "音量の指定が異常です\n";
const std::string BadRate = "転送速度の指定が異常です\n";

struct Program {
  const char* file;
  const char* mode;
};

const Program Programs[] = {
    {"qelsave", "SAVE"},
    {"qelbsave", "BSAVE"},
    {"qelcsave", "CSAVE"},
};

// The file never exists: every case ends before the file is looked at.
const char Missing[] = "/nonexistent-qel-dir/GAME.BAS";

// The exit statuses (docs/manual.md, "Exit status").
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int BadCommandLine = 2;

enum class After { Usage, BadVolume, BadRate };

struct WordsCase {
  std::vector<std::string> words;
  After after;
};

// Each a wrong command line: status 2.
const WordsCase WordsCases[] = {
    {{}, After::Usage},  // no argument
    {{Missing, "1200", "31"}, After::BadVolume},
    {{Missing, "1", "-1"}, After::BadVolume},
    {{Missing, "1200", "128"}, After::BadVolume},
    {{Missing, "1", "256"}, After::BadVolume},   // not its low 8 bits, silence
    {{Missing, "1", "266"}, After::BadVolume},   // nor volume 10
    {{Missing, "1", "loud"}, After::BadVolume},  // not read as 0
    {{Missing, "3"}, After::BadRate},
    {{Missing, "-1200", "10"}, After::BadRate},
    {{Missing, "123456789012345678901234567890"}, After::BadRate},
    {{Missing, "abc"}, After::BadRate},  // not read as 0
    {{Missing, ""}, After::BadRate},
    {{Missing, "2abc"}, After::BadRate},  // nor as its leading digits
    {{Missing, "1e3"}, After::BadRate},
    {{Missing, "1.5"}, After::BadRate},
    {{Missing, " 2"}, After::BadRate},
    {{Missing, "3", "31"}, After::BadVolume},  // volume wins
    {{Missing, "x", "y"}, After::BadVolume},
};

// On standard error, after the banner on standard output.
std::string Expected(const std::string& mode, After after) {
  switch (after) {
    case After::Usage:
      return UsageOf(mode);
    case After::BadVolume:
      return BadVolume;
    case After::BadRate:
      return BadRate;
  }
  return "";
}

TEST(ProgramRun, PrintsBannerThenOneMessageUnderEachName) {
  for (const Program& p : Programs) {
    const std::string path = BinDir + "/" + p.file;
    for (const WordsCase& c : WordsCases) {
      const Finished done = RunAs(path, path, c.words);
      const std::string label = std::string(p.file) + " with " + std::to_string(c.words.size()) +
                                " words" + (c.words.size() > 1 ? ", rate " + c.words[1] : "");
      EXPECT_EQ(done.out, BannerOf(p.mode)) << label;
      EXPECT_EQ(done.err, Expected(p.mode, c.after)) << label;
      EXPECT_EQ(done.status, BadCommandLine) << label;
    }
  }
}

// ---- options before FILE ----

// The help as the program must print it, held once for this test and the
// one under wine: %s stands for the command's name.
std::string HelpOf(const std::string& mode) {
  std::ifstream file(HelpText, std::ios::binary);
  EXPECT_TRUE(file) << HelpText;
  std::string help{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const size_t name = help.find(CommandMark);
  EXPECT_NE(name, std::string::npos) << HelpText;
  if (name != std::string::npos) help.replace(name, CommandMark.size(), Command(mode));
  return help;
}
std::string OpenFailed(const std::string& path, int code) {
  return "指定のファイルを開けません。[" + path + "]\n(" + std::to_string(code) + "):\n";
}

struct OptionRun {
  std::vector<std::string> words;
  std::string out;  // after the banner
  std::string err;
  int status;
};

// For qelcsave; a missing file ends each run that gets as far as FILE, and a
// bad rate (3) each that must not reach the device.
std::vector<OptionRun> OptionRuns() {
  const std::string usage = UsageOf("CSAVE");
  return {
      {{"--help"}, HelpOf("CSAVE"), "", Done},
      {{"-h"}, HelpOf("CSAVE"), "", Done},
      {{"--invert", "--help", "--bogus"}, HelpOf("CSAVE"), "", Done},  // the first that ends
      {{"--bogus", Missing}, "", "不明なオプションです。[--bogus]\n" + usage, BadCommandLine},
      {{"-x"}, "", "不明なオプションです。[-x]\n" + usage, BadCommandLine},
      {{"--invert=1", Missing}, "", "オプションの指定が異常です。[--invert 1]\n", BadCommandLine},
      {{"--wav"}, "", "オプションの値がありません。[--wav]\n" + usage, BadCommandLine},
      {{"--invert", "-o"}, "", "オプションの値がありません。[-o]\n" + usage, BadCommandLine},
      {{"--sample-rate", "22050", Missing},
       "",
       "オプションの指定が異常です。[--sample-rate 22050]\n",
       BadCommandLine},
      {{"--pause=-1", Missing}, "", "オプションの指定が異常です。[--pause -1]\n", BadCommandLine},
      {{"--device", "", Missing}, "", "オプションの指定が異常です。[--device ]\n", BadCommandLine},
      // good options, then FILE and its words as without them
      {{"--invert", "--pause", "0.5", "--device", "x", "--sample-rate", "8000", Missing, "3"},
       "",
       BadRate,
       BadCommandLine},
      {{"--invert", Missing, "1200", "31"}, "", BadVolume, BadCommandLine},
      {{"--invert"}, "", usage, BadCommandLine},  // no FILE
      // a file that cannot be opened is no fault of the command line
      {{"--", "-x"}, "", OpenFailed("-x", 2), Failed},
      {{"./-x"}, "", OpenFailed("./-x", 2), Failed},
      {{"./-"}, "", OpenFailed("./-", 2), Failed},                    // "-" alone is standard input
      {{Missing, "+2", "0010"}, "", OpenFailed(Missing, 2), Failed},  // a sign, leading zeros
      // after FILE an option is a positional word, and no number
      {{Missing, "--invert"}, "", BadRate, BadCommandLine},
      {{Missing, "2", "--help"}, "", BadVolume, BadCommandLine},
  };
}

TEST(ProgramRun, ReadsOptionsBeforeFile) {
  const std::string path = BinDir + "/qelcsave";
  for (const OptionRun& c : OptionRuns()) {
    std::string label;
    for (const std::string& w : c.words) label += "[" + w + "]";
    const Finished done = RunAs(path, path, c.words);
    EXPECT_EQ(done.out, BannerOf("CSAVE") + c.out) << label;
    EXPECT_EQ(done.err, c.err) << label;
    EXPECT_EQ(done.status, c.status) << label;
  }
}

TEST(ProgramRun, PrintsHelpUnderEachName) {
  for (const Program& p : Programs) {
    const std::string path = BinDir + "/" + p.file;
    const Finished done = RunAs(path, path, {"--help"});
    EXPECT_EQ(done.out, BannerOf(p.mode) + HelpOf(p.mode)) << p.file;
    EXPECT_EQ(done.err, "") << p.file;
    EXPECT_EQ(done.status, Done) << p.file;
  }
}

// One line alone, without the banner, so that a script can read it.
TEST(ProgramRun, PrintsTheVersionAlone) {
  for (const Program& p : Programs) {
    const std::string path = BinDir + "/" + p.file;
    for (const char* option : {"--version", "-V"}) {
      const Finished done = RunAs(path, path, {option, "--bogus"});
      EXPECT_EQ(done.out, "QEL" + std::string(p.mode) + " バージョン " + QEL_VERSION + "\n")
          << p.file << " " << option;
      EXPECT_EQ(done.err, "") << p.file << " " << option;
      EXPECT_EQ(done.status, Done) << p.file << " " << option;
    }
  }
}

// With the WAV file on standard output, every text goes to standard error.
TEST(ProgramRun, PrintsToStandardErrorWhenTheWavGoesToStandardOutput) {
  const std::string path = BinDir + "/qelbsave";
  const Finished missing = RunAs(path, path, {"-o", "-", Missing});
  EXPECT_EQ(missing.out, "");
  EXPECT_EQ(missing.err, BannerOf("BSAVE") + OpenFailed(Missing, 2));
  EXPECT_EQ(missing.status, Failed);
  const Finished bad = RunAs(path, path, {"--wav=-", "--pause", "x", Missing});
  EXPECT_EQ(bad.out, "");
  EXPECT_EQ(bad.err, BannerOf("BSAVE") + "オプションの指定が異常です。[--pause x]\n");
  EXPECT_EQ(bad.status, BadCommandLine);
  // To a file the banner stays on standard output, the fault on standard
  // error.
  const Finished toFile = RunAs(path, path, {"-o", "/nonexistent-qel-dir/out.wav", Missing, "3"});
  EXPECT_EQ(toFile.out, BannerOf("BSAVE"));
  EXPECT_EQ(toFile.err, BadRate);
  EXPECT_EQ(toFile.status, BadCommandLine);
}

// ---- the language, from the locale variables alone ----

const std::string EnglishBanner = "QELCSAVE: plays a file to an MSX as its cassette tape signal\n";
const std::string EnglishUsage =
    "Usage: qelcsave [OPTIONS] FILE [RATE [VOLUME]]\n"
    "RATE: 1 (1200 baud), 2 (2400 baud) or 150...9600 (1200)  VOLUME: 0...30 (10)\n"
    "Try --help for the options and more\n";

struct LanguageRun {
  std::vector<std::string> environment;
  bool english;
};

// Whether the locale is installed does not matter: none but C is here.
const LanguageRun LanguageRuns[] = {
    {{}, false},  // nothing set: as the program always spoke
    {{"LANG=C"}, false},
    {{"LANG=C.UTF-8"}, false},
    {{"LANG=POSIX"}, false},
    {{"LANG=ja_JP.UTF-8"}, false},
    {{"LANG=en_US.UTF-8"}, true},
    {{"LANG=fr_FR.UTF-8"}, true},                 // any other language
    {{"LANGUAGE=en", "LANG=ja_JP.UTF-8"}, true},  // LANGUAGE first
    {{"LANGUAGE=ja:en", "LC_ALL=en_US.UTF-8"}, false},
    {{"LANGUAGE=", "LC_ALL=en_GB.UTF-8", "LANG=ja_JP.UTF-8"}, true},  // empty: passed over
    {{"LC_ALL=C", "LANG=en_US.UTF-8"}, false},                        // LC_ALL over LANG
    {{"LC_MESSAGES=en_US.UTF-8", "LANG=ja_JP.UTF-8"}, true},
};

TEST(ProgramRun, SpeaksTheLanguageTheLocaleVariablesName) {
  const std::string path = BinDir + "/qelcsave";
  for (const LanguageRun& c : LanguageRuns) {
    std::string label;
    for (const std::string& variable : c.environment) label += "[" + variable + "]";
    const Finished done = RunAs(path, path, {}, c.environment);
    EXPECT_EQ(done.out, c.english ? EnglishBanner : BannerOf("CSAVE")) << label;
    EXPECT_EQ(done.err, c.english ? EnglishUsage : UsageOf("CSAVE")) << label;
    EXPECT_EQ(done.status, BadCommandLine) << label;
  }
}

// The English texts' line ends and streams are those of the Japanese.
TEST(ProgramRun, PrintsTheEnglishTextsAsTheJapanese) {
  const std::string path = BinDir + "/qelcsave";
  const std::vector<std::string> english = {"LANG=en_US.UTF-8"};
  const Finished version = RunAs(path, path, {"-V"}, english);
  EXPECT_EQ(version.out, std::string("QELCSAVE version ") + QEL_VERSION + "\n");
  EXPECT_EQ(version.err, "");
  const Finished missing = RunAs(path, path, {Missing}, english);
  EXPECT_EQ(missing.out, EnglishBanner);
  EXPECT_EQ(missing.err, std::string("Cannot open the file [") + Missing + "]\n(2):\n");
  EXPECT_EQ(missing.status, Failed);
  const Finished help = RunAs(path, path, {"--help"}, english);
  EXPECT_EQ(help.out.substr(0, EnglishBanner.size() + 7), EnglishBanner + "Usage: ");
  EXPECT_NE(help.out.find("\n  -V, --version         show the version\n"), std::string::npos);
  EXPECT_EQ(help.err, "");
}

// Links made the way users install programs under several names.
class LinkedProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qel-links-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    ASSERT_EQ(mkdir((dir_ + "/" + WordsDir).c_str(), 0700), 0);
  }
  void TearDown() override {
    for (const std::string& link : links_) unlink(link.c_str());
    rmdir((dir_ + "/" + WordsDir).c_str());
    rmdir(dir_.c_str());
  }
  std::string Link(const std::string& name, const char* target) {
    const std::string link = dir_ + "/" + name;
    EXPECT_EQ(symlink((BinDir + "/" + target).c_str(), link.c_str()), 0) << link;
    links_.push_back(link);
    return link;
  }

  // A directory whose name holds both words.
  static constexpr char WordsDir[] = "csave.bsave.d";

 private:
  std::string dir_;
  std::vector<std::string> links_;
};

struct LinkCase {
  const char* name;    // the link, inside the test's folder
  const char* target;  // the built program it points at
  const char* mode;
};

const LinkCase LinkCases[] = {
    {"MyCSAVE.x", "qelsave", "CSAVE"},            // the link's name counts
    {"QelBsave", "qelcsave", "BSAVE"},            // not the target's
    {"play", "qelcsave", "SAVE"},                 // neither word
    {"csave.bsave.d/player", "qelsave", "SAVE"},  // words in the folder only
    {"csave.bsave.d/tape-bsave", "qelsave", "BSAVE"},
};

TEST_F(LinkedProgram, ModeFollowsTheNameStartedUnder) {
  for (const LinkCase& c : LinkCases) {
    const std::string link = Link(c.name, c.target);
    const Finished done = RunAs(link, link, {});
    EXPECT_EQ(done.out, BannerOf(c.mode)) << c.name;
    EXPECT_EQ(done.err, UsageOf(c.mode)) << c.name;
    EXPECT_EQ(done.status, BadCommandLine) << c.name;
  }
}

}  // namespace
