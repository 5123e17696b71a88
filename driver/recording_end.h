#pragma once
// What a recording leaves when it ends, live or from a file: the CAS image
// of every block found, the files in it with --extract, the table of them
// and the exit status (Done only when every block read clean).
#include <cstdint>
#include <string>
#include <vector>

#include "decode/read_block.h"
#include "driver/exit_status.h"
#include "driver/messages.h"
#include "driver/recording_target.h"

// Whether the run may write its outputs: false, after the message, when the
// CAS image is there already and --force was not given, when it cannot be
// written (no such folder, not allowed), or when --extract's folder is no
// folder and cannot be made. Asked before the recording starts, so that no
// one records in vain.
bool MayWriteOutputs(const RecordingTarget& target, const MessagePrinter& printer);

// Writes every block into the CAS image at path, replacing what it held;
// false with the system's code when it cannot.
bool WriteCasFile(const std::string& path, const std::vector<ReadBlock>& blocks, int& error);

// With the blocks of the whole recording, read at sampleRate: the image
// (written again, as it may not be yet), the files, the table, the status.
ExitStatus EndRecording(const std::vector<ReadBlock>& blocks, uint32_t sampleRate,
                        const RecordingTarget& target, const MessagePrinter& printer);
