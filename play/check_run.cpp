/*
 * Lays out the built-in check tape afresh on each call and hands it to RunLayout or ListLayout,
 * the same functions that serve a tape read from a file.
 */
#include "play/check_run.h"

#include "formats/check_layout.h"
#include "play/tape_run.h"

ExitStatus RunCheck(const SignalSettings& settings, const RunTarget& target,
                    const MessagePrinter& printer, PlayerControl& control) {
  return RunLayout(LayOutCheck(), "", settings, target, printer, control);
}

ExitStatus ListCheck(const SignalSettings& settings, const MessagePrinter& printer) {
  ListLayout(LayOutCheck(), settings, printer);
  return ExitStatus::Done;
}
