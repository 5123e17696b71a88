#pragma once
// --check: the setup check's tape (formats/check_layout.h) played or
// listed as RunTape and ListTape play and list a file's.
#include "cli/exit_status.h"
#include "cli/run_target.h"
#include "synth/player_control.h"
#include "synth/signal_settings.h"
#include "texts/messages.h"

ExitStatus RunCheck(const SignalSettings& settings, const RunTarget& target,
                    const MessagePrinter& printer, PlayerControl& control);
ExitStatus ListCheck(const SignalSettings& settings, const MessagePrinter& printer);
