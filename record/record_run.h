#pragma once
// --record OUT: what the MSX saves, read live from the sound input until q,
// a silence after the last block, or Ctrl-C. The CAS image is written again
// after every block, so that what was complete stays whatever ends the run.
#include <string>

#include "cli/exit_status.h"
#include "cli/recording_target.h"
#include "texts/messages.h"

ExitStatus RecordLive(const RecordingTarget& target, const std::string& device,
                      const MessagePrinter& printer);
