#pragma once
// The catalogue's UTF-8 texts in the encoding the console shows.
// texts/console_encoding_posix.cpp and texts/console_encoding_win32.cpp
// implement it; CMake picks one.
#include <cstdint>
#include <string>
#include <string_view>

// The line end the console's texts take in place of the catalogue's LF:
// the same on POSIX, CR LF on Windows, where standard output and error are
// in binary mode (platform/os.h) and write a line feed as it stands.
std::string_view ConsoleLineEnd();

class ConsoleEncoding {
 public:
  // The console's own. Windows: Shift-JIS (code page 932), which a Japanese
  // console shows as it stands. POSIX: the codeset of the user's locale;
  // UTF-8 for the C and POSIX locales, whose ASCII has no Japanese.
  ConsoleEncoding();
#ifndef _WIN32
  // A codeset by its iconv name ("CP932", "UTF-8").
  explicit ConsoleEncoding(const std::string& codeset);
#endif
  ~ConsoleEncoding();
  ConsoleEncoding(const ConsoleEncoding&) = delete;
  ConsoleEncoding& operator=(const ConsoleEncoding&) = delete;

  // A UTF-8 text as the console must receive it. What the encoding cannot
  // show becomes the codeset's replacement, a byte that is not UTF-8 a '?'.
  std::string Encode(std::string_view utf8) const;

 private:
  // POSIX: the iconv descriptor, or none when the codeset has no converter
  // and the texts go out as UTF-8. Windows: the code page.
  intptr_t target_;
};
