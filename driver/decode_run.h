#pragma once
// --decode IN OUT: the blocks of a recording kept in a file, read into a CAS
// image as a live recording is.
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/recording_target.h"

ExitStatus DecodeRecordingFile(const RecordingTarget& target, const MessagePrinter& printer);
