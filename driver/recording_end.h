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
// CAS image is there already and --force was not given. Asked before the
// recording starts, so that no one records in vain.
bool MayWriteOutputs(const RecordingTarget& target, const MessagePrinter& printer);

// Writes every block into the CAS image at path, replacing a plain file
// there (never writing through a link); false with the system's code (0 for
// something there that is no plain file) when it cannot.
bool WriteCasFile(const std::string& path, const std::vector<ReadBlock>& blocks, int& error);

// With the blocks of the whole recording, read at sampleRate: the image
// (of a live recording written again, as it may not be yet; of a recording
// file created where none is, unless with --force), the files, the table,
// the status.
ExitStatus EndRecording(const std::vector<ReadBlock>& blocks, uint32_t sampleRate,
                        const RecordingTarget& target, const MessagePrinter& printer);
