#pragma once
// --decode IN OUT: the blocks of a recording kept in a file, read into a CAS
// image as a live recording is.
#include "cli/exit_status.h"
#include "cli/recording_target.h"
#include "texts/messages.h"

ExitStatus DecodeRecordingFile(const RecordingTarget& target, const MessagePrinter& printer);
