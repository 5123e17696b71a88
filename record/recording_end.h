#pragma once
// What a recording leaves when it ends, live or from a file: the CAS image
// of every block found, the files in it with --extract, the table of them
// and the exit status (Done only when every block read clean).
#include <cstdint>
#include <string>
#include <vector>

#include "cli/exit_status.h"
#include "cli/recording_target.h"
#include "decode/read_block.h"
#include "record/recording_blocks.h"
#include "texts/messages.h"

// Whether the run may write its outputs: false, after the message, when the
// CAS image is there already and --force was not given, when it cannot be
// written (no such folder, not allowed), or when --extract's folder is no
// folder and cannot be made. Asked before the recording starts, so that no
// one records in vain.
bool MayWriteOutputs(const RecordingTarget& target, const MessagePrinter& printer);

// Writes every block into the CAS image at path: created where nothing is,
// or with replace in the place of a plain file there (never through a
// link). False, with the message said, when it cannot.
bool WriteCasFile(const std::string& path, const std::vector<ReadBlock>& blocks, bool replace,
                  const MessagePrinter& printer);

// With the blocks of the whole recording, read at sampleRate: the image of
// the BIOS's blocks (of a live recording written again, as it may not be
// yet; of a recording file created where none is, unless with --force),
// the files, the turbo blocks' among them, the table, the status.
// inputWhole: the input gave all it had, without failing; a run whose input
// failed is never called clean.
ExitStatus EndRecording(const RecordingBlocks& found, uint32_t sampleRate, bool inputWhole,
                        const RecordingTarget& target, const MessagePrinter& printer);
