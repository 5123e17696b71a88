#pragma once
// The program's own turbo tape (formats/turbo_layout.h) as a recording may
// hold it: a block with a byte changed, a block left out, a block played
// again after a skip back; and the tape written to a WAV file by the
// program's renderer and WAV writer.
#include <cstddef>
#include <cstdint>
#include <string>

#include "synth/signal_settings.h"
#include "tape/tape.h"

// How many turbo blocks the tape holds.
size_t TurboBlocksOn(const Tape& tape);
// The index-th turbo block on the tape (from 0): the first byte of its
// payload changed, in a copy of its own so that a repeat of it stays right.
void ChangeTurboPayload(Tape& tape, size_t index);
// The index-th turbo block left out.
void DropTurboBlock(Tape& tape, size_t index);
// The index-th turbo block played twice, the copy straight after it.
void RepeatTurboBlock(Tape& tape, size_t index);

// The tape as the program plays it into a WAV file at the settings (the
// BIOS's blocks at their baud); false when it could not be written.
bool WriteTapeWav(const Tape& tape, const SignalSettings& settings, const std::string& path);
