#include "texts/messages.h"

#include <cstdarg>

MessagePrinter::MessagePrinter(TextStreams streams, const ConsoleEncoding& encoding,
                               Language language, std::string_view lineEnd)
    : streams_(streams), encoding_(encoding), language_(language), lineEnd_(lineEnd) {}

// Only the format is converted: the arguments (a path's bytes above all) are
// the system's own and reach the console as they are.
void MessagePrinter::Print(Text text, ...) const {
  const std::string format = encoding_.Encode(WithLineEnds(TextIn(language_, text), lineEnd_));
  std::FILE* stream = StreamOf(text) == Stream::Output ? streams_.output : streams_.failures;
  va_list arguments;
  va_start(arguments, text);
  std::vfprintf(stream, format.c_str(), arguments);
  va_end(arguments);
  std::fflush(stream);
}

std::string WithLineEnds(std::string_view text, std::string_view lineEnd) {
  std::string ended;
  for (const char c : text) {
    if (c == '\n') {
      ended += lineEnd;
    } else {
      ended += c;
    }
  }
  return ended;
}

void MessagePrinter::PrintMade(std::FILE* stream, const std::string& text) const {
  const std::string converted = encoding_.Encode(WithLineEnds(text, lineEnd_));
  std::fwrite(converted.data(), 1, converted.size(), stream);
  std::fflush(stream);
}
