#pragma once
// Where the run's texts go and how: each to the stream its kind calls for
// (texts/texts.h), in the console's encoding and with its line ends.
#include <cstdio>
#include <string>
#include <string_view>

#include "texts/console_encoding.h"
#include "texts/texts.h"

// The streams for the two kinds of text: standard output and standard
// error, or standard error for both while standard output carries a WAV
// file.
struct TextStreams {
  std::FILE* output;
  std::FILE* failures;
};

class MessagePrinter {
 public:
  // The encoding must outlive the printer. The line end replaces each LF of
  // the catalogue's texts.
  MessagePrinter(TextStreams streams, const ConsoleEncoding& encoding, Language language,
                 std::string_view lineEnd = ConsoleLineEnd());

  // Prints a catalogue text with its printf arguments, at once.
  void Print(Text text, ...) const;

  // For texts made from several of the catalogue's (texts/made_text.h):
  // its language, and such a text printed whole, converted as the
  // catalogue's are, to the given stream.
  Language language() const { return language_; }
  void PrintMade(std::FILE* stream, const std::string& text) const;

 private:
  TextStreams streams_;
  const ConsoleEncoding& encoding_;
  Language language_;
  std::string_view lineEnd_;
};

// The text with each LF replaced by the line end.
std::string WithLineEnds(std::string_view text, std::string_view lineEnd);
