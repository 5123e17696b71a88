#include "driver/messages.h"

#include <cstdarg>
#include <string>

MessagePrinter::MessagePrinter(std::FILE* stream, const ConsoleEncoding& encoding,
                               Language language)
    : stream_(stream), encoding_(encoding), language_(language) {}

// Only the format is converted: the arguments (a path's bytes above all) are
// the system's own and reach the console as they are.
void MessagePrinter::Print(Text text, ...) const {
  const std::string format = encoding_.Encode(TextIn(language_, text));
  va_list arguments;
  va_start(arguments, text);
  std::vfprintf(stream_, format.c_str(), arguments);
  va_end(arguments);
  std::fflush(stream_);
}

void MessagePrinter::PrintMade(std::FILE* stream, const std::string& text) const {
  const std::string converted = encoding_.Encode(text);
  std::fwrite(converted.data(), 1, converted.size(), stream);
  std::fflush(stream);
}
