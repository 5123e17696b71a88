// The console's encoding on Windows: Shift-JIS, by the system's converters.
#include <windows.h>

#include "texts/console_encoding.h"

namespace {

// Shift-JIS as Windows has it, the code page of a Japanese console.
constexpr UINT ShiftJisCodePage = 932;
// No flags: a byte that is not UTF-8 becomes U+FFFD, and what code page 932
// cannot show its default character, '?'.
constexpr DWORD NoFlags = 0;

}  // namespace

std::string_view ConsoleLineEnd() { return "\r\n"; }

ConsoleEncoding::ConsoleEncoding() : target_(ShiftJisCodePage) {}

ConsoleEncoding::~ConsoleEncoding() = default;

std::string ConsoleEncoding::Encode(std::string_view utf8) const {
  if (utf8.empty()) return std::string();
  const int length = static_cast<int>(utf8.size());
  const int wideLength = MultiByteToWideChar(CP_UTF8, NoFlags, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<size_t>(wideLength), L'\0');
  MultiByteToWideChar(CP_UTF8, NoFlags, utf8.data(), length, wide.data(), wideLength);
  const UINT codePage = static_cast<UINT>(target_);
  const int outLength =
      WideCharToMultiByte(codePage, NoFlags, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string output(static_cast<size_t>(outLength), '\0');
  WideCharToMultiByte(codePage, NoFlags, wide.data(), wideLength, output.data(), outLength, nullptr,
                      nullptr);
  return output;
}
