// The console's encoding on POSIX systems, by glibc's iconv.
#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <clocale>

#include "texts/console_encoding.h"

namespace {

constexpr char CatalogueCodeset[] = "UTF-8";
// The codeset of the C and POSIX locales; it has no Japanese, so the texts go
// out as UTF-8, which today's terminals show.
constexpr char PlainLocaleCodeset[] = "ANSI_X3.4-1968";
// Asks iconv to put a replacement for what the target cannot show.
constexpr char Transliterate[] = "//TRANSLIT";
// Stands in the output for a byte that cannot be converted.
constexpr char Unconvertible = '?';
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);
constexpr size_t Failure = static_cast<size_t>(-1);

// The codeset of the user's locale (LC_CTYPE, from the environment).
std::string LocaleCodeset() {
  std::setlocale(LC_CTYPE, "");
  const std::string codeset = nl_langinfo(CODESET);
  return codeset == PlainLocaleCodeset ? CatalogueCodeset : codeset;
}

iconv_t Descriptor(intptr_t target) { return reinterpret_cast<iconv_t>(target); }

// Converts the whole text into output's room; false when the room was short.
bool ConvertInto(iconv_t converter, std::string input, std::string& output) {
  char* in = input.data();
  size_t inLeft = input.size();
  char* out = output.data();
  size_t outLeft = output.size();
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  while (iconv(converter, &in, &inLeft, &out, &outLeft) == Failure) {
    if (errno == E2BIG || outLeft == 0) return false;
    // A byte that is not UTF-8: mark it and go on with the next.
    *out++ = Unconvertible;
    --outLeft;
    ++in;
    --inLeft;
  }
  if (iconv(converter, nullptr, nullptr, &out, &outLeft) == Failure) return false;
  output.resize(output.size() - outLeft);
  return true;
}

}  // namespace

std::string_view ConsoleLineEnd() { return "\n"; }

ConsoleEncoding::ConsoleEncoding() : ConsoleEncoding(LocaleCodeset()) {}

ConsoleEncoding::ConsoleEncoding(const std::string& codeset)
    : target_(reinterpret_cast<intptr_t>(
          iconv_open((codeset + Transliterate).c_str(), CatalogueCodeset))) {}

ConsoleEncoding::~ConsoleEncoding() {
  if (Descriptor(target_) != NoConverter) iconv_close(Descriptor(target_));
}

std::string ConsoleEncoding::Encode(std::string_view utf8) const {
  const iconv_t converter = Descriptor(target_);
  if (converter == NoConverter) return std::string(utf8);
  // First as much room as the text takes in UTF-8, which writes a kana or a
  // kanji in more bytes than Shift-JIS or EUC-JP; a codeset that needs more
  // grows it. One more byte, so that even the empty text has a step.
  const size_t step = utf8.size() + 1;
  std::string output(step, '\0');
  while (!ConvertInto(converter, std::string(utf8), output))
    output.assign(output.size() + step, '\0');
  return output;
}
