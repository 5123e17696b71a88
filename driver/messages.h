#pragma once
// Where the run's texts go and how: one stream (standard output, or standard
// error while standard output carries a WAV file), in the console's encoding.
#include <cstdio>
#include <string>

#include "driver/console_encoding.h"
#include "driver/texts.h"

class MessagePrinter {
 public:
  // The encoding must outlive the printer.
  MessagePrinter(std::FILE* stream, const ConsoleEncoding& encoding, Language language);

  // Prints a catalogue text with its printf arguments, at once.
  void Print(Text text, ...) const;

  // For texts made from several of the catalogue's (driver/made_text.h):
  // its language, and such a text printed whole, converted as the
  // catalogue's are, to the given stream.
  Language language() const { return language_; }
  void PrintMade(std::FILE* stream, const std::string& text) const;

 private:
  std::FILE* stream_;
  const ConsoleEncoding& encoding_;
  Language language_;
};
