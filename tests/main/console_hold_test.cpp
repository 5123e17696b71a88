// When a run in a console of the program's own waits for a key before it
// ends, so that the console, which closes with the program, can be read.
#include "main/console_hold.h"

#include <gtest/gtest.h>

namespace {

TEST(ConsoleHold, WaitsOnlyInItsOwnConsoleAfterARunThatDidNotPlay) {
  struct Case {
    const char* what;
    bool own;
    ExitStatus status;
    bool waits;
  };
  const Case cases[] = {
      {"own console, a file that cannot be played", true, ExitStatus::Failed, true},
      {"own console, no file given (the program opened by itself)", true,
       ExitStatus::BadCommandLine, true},
      {"own console, the tape played: it closes at once", true, ExitStatus::Done, false},
      {"own console, stopped with q on purpose", true, ExitStatus::Stopped, false},
      {"a console that outlives the program, a failure", false, ExitStatus::Failed, false},
      {"a console that outlives the program, a wrong command line", false,
       ExitStatus::BadCommandLine, false},
      {"a console that outlives the program, the tape played", false, ExitStatus::Done, false},
  };
  for (const Case& c : cases) EXPECT_EQ(WaitsBeforeEnd(c.own, c.status), c.waits) << c.what;
}

}  // namespace
