// The texts' language on Windows beyond the locale variables (which a
// POSIX-like shell or the user may set): the console's and the user's.
#include <windows.h>

#include "texts/console_language.h"

namespace {

// Shift-JIS, the code page of a Japanese console.
constexpr UINT ShiftJisCodePage = 932;

}  // namespace

Language SystemLanguage() {
  const bool japanese = GetConsoleOutputCP() == ShiftJisCodePage ||
                        PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE;
  return japanese ? Language::Japanese : Language::English;
}
