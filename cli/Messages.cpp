// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Messages.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "cli/Terminal.h"

namespace kbln::ctl {

// Picks the language of the run and makes message texts in it. ChooseMessageLanguage weighs the
// locale variables and, for Russian, puts a catalogue into the one static slot that Tr, TrN and
// InRussian consult on each call. An empty slot means English, so a catalogue that is not found
// leaves the source texts in use. Translations returned by Tr and TrN point into the catalogue, so
// they hold only while it stays in place.
const char* const RussianPluralForms =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

namespace {

// Far more than the catalogue will ever hold: a larger file is not read.
constexpr std::uintmax_t kLargestCatalogue = 1 << 22;

// A static inside the function is made on first use, so a call during another file's static
// initialisation finds it ready.
std::optional<MoCatalogue>& Catalogue() {
    static std::optional<MoCatalogue> catalogue;
    return catalogue;
}

// The same rule as RussianPluralForms, which the catalogue's header states.
std::size_t RussianForm(unsigned long long n) {
    // The tests on n % 100 take out the teens: 21 gives form 0 and 22 form 1, but 11 and 12 both
    // fall through to form 2.
    if (n % 10 == 1 && n % 100 != 11) return 0;
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20)) return 1;
    return 2;
}

// Form `index` of the forms that NUL characters separate.
std::optional<std::string_view> FormAt(std::string_view forms, std::size_t index) {
    // Each turn drops one form with its NUL; when there are fewer forms than index asks for, there
    // is no result.
    for (std::size_t k = 0; k < index; ++k) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        forms.remove_prefix(end + 1);
    }
    return forms.substr(0, forms.find('\0'));
}

// "ru_RU.UTF-8" -> "ru", "sr@latin" -> "sr".
std::string_view LanguagePart(std::string_view locale) { return locale.substr(0, locale.find_first_of("_.@")); }

// The last test catches a C locale with a suffix, such as "C.UTF-8".
bool IsCLocale(std::string_view locale) { return locale == "C" || locale == "POSIX" || LanguagePart(locale) == "C"; }

std::optional<MessageLanguage> KnownLanguage(std::string_view locale) {
    const std::string_view language = LanguagePart(locale);
    if (language == "ru") return MessageLanguage::Russian;
    // English is the sources' own: it needs no catalogue to be had.
    if (language == "en") return MessageLanguage::English;
    return std::nullopt;
}

bool IsSet(const char* variable) { return variable && *variable; }

std::optional<MoCatalogue> ReadCatalogue(const std::filesystem::path& path) {
    std::error_code error;
    // When file_size fails it returns the largest uintmax_t, so that case is refused by the size
    // limit too.
    if (!std::filesystem::is_regular_file(path, error) || std::filesystem::file_size(path, error) > kLargestCatalogue)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that did not open has failbit set without eofbit and ends here.
    if (!in && !in.eof()) return std::nullopt;
    return MoCatalogue::FromBytes(bytes);
}

}  // namespace

const char* Tr(const char* english) {
    if (!Catalogue()) return english;
    const auto translation = Catalogue()->Find(english);
    // The view spans a whole std::string in the catalogue, so a NUL follows it and data() serves
    // as a C string.
    return translation ? translation->data() : english;
}

const char* TrN(const char* one, const char* many, unsigned long long n) {
    const char* english = n == 1 ? one : many;
    if (!Catalogue()) return english;
    // Plural entries are keyed by their singular, so `one` is looked up whatever n is.
    const auto forms = Catalogue()->Find(one);
    if (!forms) return english;
    const auto form = FormAt(*forms, RussianForm(n));
    // The forms are stored NUL-terminated, each of them in place.
    return form && !form->empty() ? form->data() : english;
}

std::string detail::FormatWith(std::string_view pattern, const std::vector<std::string>& arguments) {
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The pattern is scanned once, so a "{1}" inside an argument's own text is not replaced. A
        // number beyond the arguments is copied as it stands: with two arguments, "{3}" stays
        // "{3}".
        const bool placeholder = pattern[i] == '{' && i + 2 < pattern.size() && pattern[i + 2] == '}' &&
                                 pattern[i + 1] >= '1' && pattern[i + 1] <= '9';
        const auto index = placeholder ? static_cast<std::size_t>(pattern[i + 1] - '1') : arguments.size();
        if (index < arguments.size()) {
            text += arguments[index];
            // Together with the loop's own step this passes the three characters of the
            // placeholder.
            i += 2;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string FileErrorText(const FileError& error) {
    switch (error.number) {
        case FileError::NotRegularFile: return Format(Tr("{1} is not a regular file"), error.path);
        case FileError::NotFileNorStream:
            return Format(Tr("{1} is neither a regular file nor a character device or FIFO"), error.path);
        default: return error.text;
    }
}

MessageLanguage LanguageOf(const LocaleVariables& v, std::string_view systemLanguage) {
    std::string_view locale = systemLanguage;
    for (const char* variable : {v.lcAll, v.lcMessages, v.lang}) {
        if (IsSet(variable)) {
            locale = variable;
            break;
        }
    }
    // This must come before LANGUAGE is looked at, since a C locale overrides it.
    if (locale.empty() || IsCLocale(locale)) return MessageLanguage::English;
    if (IsSet(v.language)) {
        std::string_view preferences = v.language;
        while (!preferences.empty()) {
            const std::size_t end = std::min(preferences.find(':'), preferences.size());
            if (const auto known = KnownLanguage(preferences.substr(0, end))) return *known;
            // For "de:ru" the first turn drops "de:" and the second finds "ru". The last entry has
            // no colon, so the length to drop is capped at what is left.
            preferences.remove_prefix(std::min(end + 1, preferences.size()));
        }
    }
    return KnownLanguage(locale).value_or(MessageLanguage::English);
}

std::optional<MoCatalogue> FindRussianCatalogue(const std::filesystem::path& programFolder) {
    const std::filesystem::path inFolder = std::filesystem::path("ru") / "LC_MESSAGES" / "kbln04ctl.mo";
    // A file that is absent or refused in the first folder lets the search go on to the second.
    for (const std::filesystem::path& locales : {programFolder / ".." / "share" / "locale", programFolder / "locale"})
        if (auto catalogue = ReadCatalogue(locales / inFolder)) return catalogue;
    return std::nullopt;
}

void UseCatalogue(std::optional<MoCatalogue> catalogue) { Catalogue() = std::move(catalogue); }

bool InRussian() { return Catalogue().has_value(); }

void ChooseMessageLanguage() {
    const LocaleVariables variables{std::getenv("LANGUAGE"), std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                    std::getenv("LANG")};
    if (LanguageOf(variables, SystemLanguage()) != MessageLanguage::Russian) return;
    const std::filesystem::path folder = ProgramFolder();
    // An empty folder would make the search paths relative to the current directory.
    if (!folder.empty()) UseCatalogue(FindRussianCatalogue(folder));
}

}  // namespace kbln::ctl
