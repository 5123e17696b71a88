/*
 * Decides from the console and the exit status whether a run waits, then prompts before waiting
 * for the key.
 */
#include "main/console_hold.h"

#include "platform/os.h"

bool WaitsBeforeEnd(bool consoleIsOwn, ExitStatus status) {
  return consoleIsOwn && (status == ExitStatus::Failed || status == ExitStatus::BadCommandLine);
}

void HoldOwnConsole(ExitStatus status, const MessagePrinter& printer) {
  if (!WaitsBeforeEnd(ConsoleIsOwn(), status)) return;
  printer.Print(Text::PressAnyKey);
  WaitForKey();
}
