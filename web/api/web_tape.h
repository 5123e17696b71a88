#pragma once
// A file laid out as the console program lays it out, for the page: what
// its list shows, the places its keys go to, what to type on the MSX, and
// its samples, the same as the WAV file of `qelbsave -o` holds.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "synth/signal_settings.h"
#include "synth/tape_renderer.h"
#include "tape/layout.h"
#include "tape/msx_loading.h"
#include "tape/tape_mode.h"
#include "texts/texts.h"

// What the page chose: the file, its name, and the console's options.
struct TapeRequest {
  std::string name;  // the file's name, no folder: its kind and the tape's name
  std::vector<uint8_t> bytes;
  TapeMode mode = BSave;
  SignalSettings settings;  // the rate that of the WAV file (--sample-rate)
  uint32_t turboSpeed = 0;  // 0, or one of TurboSpeeds (--turbo)
  bool check = false;       // the setup check's tape (--check): no file
};

// The console's exit statuses (cli/exit_status.h, docs/manual.md) for the
// failures the page can meet.
enum class FailureStatus : int { Failed = 1, BadCommandLine = 2 };

// Why nothing was laid out, in the console's words.
struct TapeFailure {
  std::string english;
  std::string japanese;
  FailureStatus status;
};

// A block of a timed image that a file of the list plays.
struct ListedBlock {
  uint32_t number;  // from 1, as the image counts them
  uint8_t id;
  bool stops;  // it stops the tape
};

enum class ListedKind { Basic, Binary, Ascii, Turbo, Test, Own, ImageBlock };

// One row of --list and what its line below says.
struct ListedFile {
  uint32_t number;  // from 1
  std::string quotedName;
  ListedKind kind;
  uint64_t bytes;
  std::optional<BinaryAddresses> addresses;
  uint8_t blockId;  // ImageBlock: the image's block id
  uint64_t startSample;
  uint64_t sampleCount;
  Loading loading;  // what to type for it (none for a Turbo or a Test row)
  std::string command;
  uint32_t turboSpeed;  // Turbo: the speed its blocks are read at
  std::vector<ListedBlock> blocks;
};

// A place ← → Home go to: where a lead-in starts, and its file.
struct TapePlace {
  uint64_t sample;
  uint32_t file;  // from 0
};

// The file heard at a sample, for the progress line.
struct HeardFile {
  uint32_t index;  // from 0
  std::string quotedName;
  bool leadIn;  // a later file's lead-in, where the console shows what to type
  Loading loading;
  std::string command;  // what to type on the MSX for it (empty for Own)
};

class WebTape {
 public:
  // The tape, or why there is none: the same failures as the console's
  // with the same file and options.
  static std::unique_ptr<WebTape> LaidOut(TapeRequest request, std::optional<TapeFailure>& failed);

  uint32_t Rate() const { return settings_.rate; }
  uint64_t Length() const { return count_.samples - first_.sample; }
  std::vector<ListedFile> Rows() const;
  std::vector<TapePlace> Places() const;
  // At a sample of the tape as Length counts them.
  HeardFile FileAt(uint64_t sample) const;
  // The notes the layout met, in the console's words.
  std::vector<std::string> Notes(Language language) const;
  // Every sample, unsigned 8-bit as the WAV file holds them: rendered once.
  const std::vector<uint8_t>& Samples();
  // The WAV file as `qelbsave -o` writes it.
  std::vector<uint8_t> Wav();

 private:
  WebTape(Layout layout, const SignalSettings& settings);

  Layout layout_;
  SignalSettings settings_;
  TapeCount count_;
  size_t firstPiece_ = 0;
  PieceStart first_;
  std::vector<uint64_t> leadInEnds_;
  std::optional<std::vector<uint8_t>> samples_;  // made when first asked for
};
