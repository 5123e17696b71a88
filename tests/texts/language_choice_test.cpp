// The texts' language from the locale variables' values.
#include "texts/language_choice.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr std::optional<Language> Japanese = Language::Japanese;
constexpr std::optional<Language> English = Language::English;
constexpr std::optional<Language> Undecided = std::nullopt;

struct LocaleCase {
  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG; nullptr: not set.
  LocaleValues values;
  std::optional<Language> language;
};

const LocaleCase LocaleCases[] = {
    {{nullptr, nullptr, nullptr, nullptr}, Undecided},  // nothing set
    {{"", "", "", ""}, Undecided},                      // set, but empty
    {{nullptr, nullptr, nullptr, "ja_JP.UTF-8"}, Japanese},
    {{nullptr, nullptr, nullptr, "ja_JP.eucJP"}, Japanese},  // another codeset
    {{nullptr, nullptr, nullptr, "ja"}, Japanese},           // the language alone
    {{nullptr, nullptr, nullptr, "en_US.UTF-8"}, English},
    {{nullptr, nullptr, nullptr, "de_DE@euro"}, English},  // any other language
    {{nullptr, nullptr, nullptr, "C"}, Japanese},          // a system not set up
    {{nullptr, nullptr, nullptr, "C.UTF-8"}, Japanese},
    {{nullptr, nullptr, nullptr, "POSIX"}, Japanese},
    {{nullptr, nullptr, nullptr, "Cy_GB"}, English},    // not C: begins with it
    {{nullptr, nullptr, nullptr, "POSIX.x"}, English},  // not POSIX
    {{nullptr, nullptr, nullptr, "JA_JP"}, English},    // the names are lower case
    // The order: LANGUAGE, LC_ALL, LC_MESSAGES, LANG, the first that is set
    // and not empty.
    {{"en", nullptr, nullptr, "ja_JP.UTF-8"}, English},
    {{"ja", "en_US.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, Japanese},
    {{"", "en_US.UTF-8", nullptr, "ja_JP.UTF-8"}, English},       // empty LANGUAGE passed over
    {{nullptr, "C", "en_US.UTF-8", nullptr}, Japanese},           // LC_ALL over LC_MESSAGES
    {{nullptr, nullptr, "en_GB.UTF-8", "ja_JP.UTF-8"}, English},  // LC_MESSAGES over LANG
    {{nullptr, "", "", "en_US.UTF-8"}, English},
    {{"en", "C", nullptr, nullptr}, English},  // LANGUAGE even over C
    // LANGUAGE's list: its first element.
    {{"en_GB:ja", nullptr, nullptr, nullptr}, English},
    {{"ja:en", nullptr, nullptr, "en_US.UTF-8"}, Japanese},
    {{":en:ja", nullptr, nullptr, nullptr}, English},    // an empty first element
    {{":", nullptr, nullptr, "ja_JP.UTF-8"}, Japanese},  // a list of none
};

TEST(LanguageOfLocale, TakesTheFirstVariableSetInGettextsOrder) {
  for (const LocaleCase& c : LocaleCases) {
    std::string label;
    for (const char* value : c.values) label += value ? std::string("[") + value + "]" : "-";
    EXPECT_EQ(LanguageOfLocale(c.values), c.language) << label;
  }
}

}  // namespace
