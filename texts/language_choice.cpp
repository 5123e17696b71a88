/*
 * Picks the texts' language from the first locale variable that names one:
 * LocaleValuesOfEnvironment collects the values in the order of LocaleVariableNames, and
 * LanguageOfLocale turns the first usable one into a Language.
 */
#include "texts/language_choice.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

constexpr std::string_view JapanesePrefix = "ja";
constexpr std::string_view PlainLocale = "C";
constexpr char PlainLocaleCodesetMark = '.';  // "C.UTF-8"
constexpr std::string_view PosixLocale = "POSIX";
// LANGUAGE is a list of languages, the first preferred.
constexpr char ListSeparator = ':';

bool IsPlainLocale(std::string_view name) {
  return name == PlainLocale || name == PosixLocale ||
         (name.size() > PlainLocale.size() && name.starts_with(PlainLocale) &&
          name[PlainLocale.size()] == PlainLocaleCodesetMark);
}

}  // namespace

std::optional<Language> LanguageOfLocale(const LocaleValues& values) {
  for (const char* value : values) {
    if (value == nullptr) continue;
    std::string_view name = value;
    // ":en_GB:ja" loses its leading colon here and the next line cuts it to "en_GB"; for "::" the
    // search gives npos, which min turns into the full length, leaving an empty name.
    name.remove_prefix(std::min(name.find_first_not_of(ListSeparator), name.size()));
    name = name.substr(0, name.find(ListSeparator));
    if (name.empty()) continue;
    if (name.starts_with(JapanesePrefix) || IsPlainLocale(name)) return Language::Japanese;
    return Language::English;
  }
  return std::nullopt;
}

LocaleValues LocaleValuesOfEnvironment() {
  LocaleValues values{};
  for (size_t i = 0; i < values.size(); ++i) values[i] = std::getenv(LocaleVariableNames[i]);
  return values;
}
