// The texts' language on POSIX systems beyond the locale variables: none of
// its own, so the program's first.
#include "texts/console_language.h"

Language SystemLanguage() { return Language::Japanese; }
