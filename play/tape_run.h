#pragma once
#include <string>

#include "cli/exit_status.h"
#include "cli/run_target.h"
#include "synth/player_control.h"
#include "synth/signal_settings.h"
#include "tape/layout.h"
#include "tape/tape_mode.h"
#include "texts/messages.h"

// Plays the file at path (standard input for "-") as a recording of the given
// mode into the target: reads it, lays it out, opens the device (or the WAV
// file), plays, drains and releases everything, and tells the printer what
// went wrong. Done once the whole tape has played (or the WAV file is
// written), Stopped after q or Escape, BadCommandLine for a WAV sample rate
// too low for the baud rate, Failed on every other way out. The control is
// the play's: the keys' pause and stop reach the renderer through it.
// A ROM image (romImage, or a path ending in .rom, .mx1 or .mx2 in any case)
// becomes the loader's tape instead. A turboSpeed other than 0 (--turbo)
// lays the file out as formats/turbo_input.h says, the settings' baud
// being the BIOS blocks'.
ExitStatus RunTape(TapeMode mode, const std::string& path, bool romImage, uint32_t turboSpeed,
                   const SignalSettings& settings, const RunTarget& target,
                   const MessagePrinter& printer, PlayerControl& control);

// --list: lays out the file at path as RunTape would and prints what the
// tape holds on standard output (play/tape_list.h), timed at the settings'
// baud rate and pause, a stop of a timed image counting as the pause between
// files. Done, or Failed after the message when there is nothing to list.
ExitStatus ListTape(TapeMode mode, const std::string& path, bool romImage, uint32_t turboSpeed,
                    SignalSettings settings, const MessagePrinter& printer);

// What RunTape and ListTape do once the tape is laid out: for a tape made
// by the program itself, path naming no input ("" for none).
ExitStatus RunLayout(const Layout& layout, const std::string& path, const SignalSettings& settings,
                     const RunTarget& target, const MessagePrinter& printer,
                     PlayerControl& control);
void ListLayout(const Layout& layout, SignalSettings settings, const MessagePrinter& printer);
