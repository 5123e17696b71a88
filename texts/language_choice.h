#pragma once
// Which language the texts are in, from the locale variables' text alone
// (whether that locale is installed does not matter), in gettext's order.
#include <array>
#include <optional>

#include "texts/texts.h"

// The variables that name the messages' language, first the one that wins.
constexpr std::array<const char*, 4> LocaleVariableNames = {"LANGUAGE", "LC_ALL", "LC_MESSAGES",
                                                            "LANG"};

// Their values in that order; nullptr for one that is not set.
using LocaleValues = std::array<const char*, LocaleVariableNames.size()>;

// The first value that is set and not empty decides (of LANGUAGE's list
// "en_GB:ja" its first element, an empty one skipped): one starting with "ja" gives Japanese, and
// so do "C", "C.anything" and "POSIX", the locales of a system not set up for
// any language, where the program has always spoken Japanese; any other
// gives English. Nothing when no variable decides.
std::optional<Language> LanguageOfLocale(const LocaleValues& values);

// The variables' values in the process's environment.
LocaleValues LocaleValuesOfEnvironment();
