#pragma once
// Where the run's texts go and how: one stream (standard output, or standard
// error while standard output carries a WAV file), in the console's encoding.
#include <cstdio>

#include "driver/console_encoding.h"
#include "driver/texts.h"

class MessagePrinter {
 public:
  // The encoding must outlive the printer.
  MessagePrinter(std::FILE* stream, const ConsoleEncoding& encoding, Language language);

  // Prints a catalogue text with its printf arguments, at once.
  void Print(Text text, ...) const;

  // A printer of the same encoding and language to another stream.
  MessagePrinter On(std::FILE* stream) const { return {stream, encoding_, language_}; }

 private:
  std::FILE* stream_;
  const ConsoleEncoding& encoding_;
  Language language_;
};
