#pragma once
// The end of a run in a console of the program's own (a file dropped on the
// program in Explorer): that console closes when the program ends, and with
// it the message that says why a run did not play.
#include "cli/exit_status.h"
#include "texts/messages.h"

// Whether the run waits for a key before it ends: in a console of its own,
// after a run that failed or had a wrong command line. A good run and one
// stopped on purpose (q, Escape) end at once.
bool WaitsBeforeEnd(bool consoleIsOwn, ExitStatus status);

// Says so and waits for the key, when the run waits (platform/os.h's console).
void HoldOwnConsole(ExitStatus status, const MessagePrinter& printer);
