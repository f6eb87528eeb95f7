// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kbln04ctl's own messages in the language of the run: English as written in
// the sources, or Russian from the catalogue po/ru.po compiled beside the
// program. The recorder's own words are Russian already and never pass
// through here; neither does output that is data (JSON, CSV, field names).

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "cli/MoCatalogue.h"
#include "settings/FileIo.h"

namespace kbln::ctl {

// Marks a text for the catalogue where it is defined (a table, a constant);
// Tr translates it where it is used.
constexpr const char* TrLater(const char* english) { return english; }

// The text in the language of the run: its translation, else `english`.
const char* Tr(const char* english);

// The form of a text with a count `n` in it: `one` or `many` in English, the
// catalogue's form for `n` in Russian (which has three).
const char* TrN(const char* one, const char* many, unsigned long long n);

namespace detail {
inline std::string FormatArgument(const std::string& text) { return text; }
inline std::string FormatArgument(const char* text) { return text; }
template <class Number>
    requires std::is_integral_v<Number>
std::string FormatArgument(Number n) {
    return std::to_string(n);
}
std::string FormatWith(std::string_view pattern, const std::vector<std::string>& arguments);
}  // namespace detail

// `pattern` with {1}..{9} replaced by the arguments: a translation puts them
// in the order its language wants, and a sentence is never made of pieces.
template <class... Arguments>
std::string Format(std::string_view pattern, const Arguments&... arguments) {
    return detail::FormatWith(pattern, {detail::FormatArgument(arguments)...});
}

// A file that could not be read or written, in the language of the run: the
// program's own refusals translated, the system's words as the system gives them.
std::string FileErrorText(const FileError& error);

enum class MessageLanguage { English, Russian };

// The variables gettext reads for the language of messages; null when unset.
struct LocaleVariables {
    const char* language = nullptr;  // LANGUAGE, a colon-separated list of preferences
    const char* lcAll = nullptr;
    const char* lcMessages = nullptr;
    const char* lang = nullptr;
};

// As gettext chooses: the locale of messages is the first of LC_ALL,
// LC_MESSAGES and LANG that is set and not empty, else `systemLanguage`
// (Windows' interface language, "ru" or "en"; empty where the system has
// none, which is the C locale). Under the C or POSIX locale the messages are
// English and LANGUAGE is not asked; otherwise LANGUAGE's first entry that
// names Russian or English wins, and without one the locale's language.
MessageLanguage LanguageOf(const LocaleVariables& variables, std::string_view systemLanguage);

// The Russian plural rule, as the catalogue's header states it.
extern const char* const RussianPluralForms;

// The catalogue of Russian beside the program in `programFolder`:
// ../share/locale/ru/LC_MESSAGES/kbln04ctl.mo (installed in /usr/bin, or
// built in bin/), else locale/ru/LC_MESSAGES/kbln04ctl.mo (the Windows
// installer's folder). Nothing when neither is a catalogue.
std::optional<MoCatalogue> FindRussianCatalogue(const std::filesystem::path& programFolder);

// From here on Tr and TrN take their texts from `catalogue` (Russian), or
// give the English ones when there is none.
void UseCatalogue(std::optional<MoCatalogue> catalogue);

// Whether the run speaks Russian: a catalogue is in use.
bool InRussian();

// Chooses the language of the run once, at start, from the environment and
// the system, and loads its catalogue; English when there is none.
void ChooseMessageLanguage();

}  // namespace kbln::ctl
