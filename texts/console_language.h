#pragma once
// The language of the texts when no locale variable names one
// (texts/language_choice.h): the system's. texts/console_language_posix.cpp
// and texts/console_language_win32.cpp implement it; CMake picks one.
#include "texts/texts.h"

// POSIX: Japanese, as the program always spoke. Windows: Japanese when the
// console shows code page 932 or the user's interface is in Japanese,
// otherwise English.
Language SystemLanguage();
