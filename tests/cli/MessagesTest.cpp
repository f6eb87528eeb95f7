// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl's languages: the reader of compiled catalogues on files that
// msgfmt makes (in both byte orders) and on broken ones, the lookup with its
// English fall-back and Russian plurals, the placeholders, the choice of the
// language from the environment, where the catalogue is found, and the
// Russian catalogue itself against the messages of the sources.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "cli/Messages.h"
#include "cli/MoCatalogue.h"
#include "support/TempFolder.h"

namespace kbln::test {
namespace {

namespace fs = std::filesystem;
using ctl::MessageLanguage;
using ctl::MoCatalogue;

// Compiles a small sample with msgfmt into a temporary folder, reads the bytes back and gives them
// to MoCatalogue::FromBytes whole, patched or cut short. A catalogue that parses is installed with
// UseCatalogue, which changes what later calls of Tr and TrN return, so the fixture removes it
// after each test. The placeholder and language tests need no files and run from tables. The last
// fixture compiles the real po/ru.po and compares it, message by message, with a catalogue made
// from the English texts of the sources.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs `command` in a shell; its exit code, -1 when it did not exit.
int Shell(const std::string& command) {
    // std::system returns a wait status and not the exit code: on Linux a command that exits with
    // 1 gives 256 here, which WEXITSTATUS turns back into 1.
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Single quotes keep a path with spaces one word for the shell; the path itself must not contain a
// single quote.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// Messages as a translator writes them: one plain, one with plural forms that
// differ from each other, one fuzzy (which msgfmt leaves out).
const char* const kSamplePo = R"(msgid ""
msgstr ""
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);\n"

msgid "reading settings"
msgstr "чтение установок"

msgid "{1} file"
msgid_plural "{1} files"
msgstr[0] "{1} файл"
msgstr[1] "{1} файла"
msgstr[2] "{1} файлов"

#, fuzzy
msgid "verifying"
msgstr "проверка"
)";

// Gives each test a folder of its own and a freshly compiled sample, and leaves no catalogue
// installed for the next test.
class MoCatalogueTest : public ::testing::Test {
protected:
    // The sample compiled by msgfmt, "little" or "big" endian.
    std::string Compiled(const char* endianness) {
        // The output is named after its byte order, so the two compilations do not overwrite each
        // other.
        const fs::path po = folder_.Path() / "sample.po", mo = folder_.Path() / (std::string(endianness) + ".mo");
        // The stream is a temporary, closed at the end of this statement; msgfmt therefore finds
        // the whole text on disk.
        std::ofstream(po) << kSamplePo;
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // If msgfmt made no file, the text returned is empty and the caller's own checks fail.
        EXPECT_EQ(Shell(std::string(KBLN_MSGFMT) + " --endianness=" + endianness + " -o " + Quoted(mo) + " " + Quoted(po)), 0);
        return FileText(mo);
    }
    // Runs after a failed ASSERT too, so a test that ends early does not leave its Russian texts
    // to the tests after it.
    void TearDown() override { ctl::UseCatalogue(std::nullopt); }

    TempFolder folder_;
};

TEST_F(MoCatalogueTest, ReadsWhatMsgfmtWritesInEitherByteOrder) {
    for (const char* endianness : {"little", "big"}) {
        SCOPED_TRACE(endianness);
        const std::string bytes = Compiled(endianness);
        // Stops here on an empty file, since the next check reads bytes[0].
        ASSERT_GE(bytes.size(), 4u);
        // The magic 0x950412de, as the byte order writes it.
        EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), std::string(endianness) == "big" ? 0x95 : 0xde);
        const auto catalogue = MoCatalogue::FromBytes(bytes);
        ASSERT_TRUE(catalogue);
        EXPECT_EQ(catalogue->Find("reading settings"), "чтение установок");
        using namespace std::string_literals;
        // The forms of a plural are one text with NULs between them, found by the singular alone.
        // The s suffix keeps the whole literal; as a plain C string it would end at the first NUL.
        EXPECT_EQ(catalogue->Find("{1} file"), "{1} файл\0{1} файла\0{1} файлов"s);
        EXPECT_EQ(catalogue->Find("writing settings"), std::nullopt);
        EXPECT_EQ(catalogue->Find("verifying"), std::nullopt) << "a fuzzy translation is no translation";
        // In the order of the file, which msgfmt sorts by the English text: "r" comes before "{".
        // The header, whose English text is empty, is not listed.
        EXPECT_EQ(catalogue->EnglishTexts(), (std::vector<std::string_view>{"reading settings", "{1} file"}));
        EXPECT_NE(catalogue->Header().find("Plural-Forms: nplurals=3;"), std::string_view::npos);
    }
}

// Overwrites four bytes, lowest first, whatever the byte order of the machine: 0x950412df becomes
// df 12 04 95. It fits only files compiled as "little", and all four bytes must already exist.
void PutWord(std::string& bytes, std::size_t at, std::uint32_t word) {
    for (int k = 0; k < 4; ++k) bytes[at + static_cast<std::size_t>(k)] = static_cast<char>(word >> (8 * k) & 0xFF);
}

// The reverse of PutWord: it starts at the highest byte and shifts. The cast to an unsigned byte
// keeps a char such as 0xde from being extended with sign bits that would spoil the bytes above
// it.
std::uint32_t WordAt(const std::string& bytes, std::size_t at) {
    std::uint32_t word = 0;
    for (int k = 3; k >= 0; --k) word = word << 8 | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(k)]);
    return word;
}

TEST_F(MoCatalogueTest, RefusesWhatIsNotAWholeCatalogue) {
    const std::string good = Compiled("little");
    ASSERT_TRUE(MoCatalogue::FromBytes(good));
    // The header's words are the magic at 0, the revision at 4, the number of messages at 8 and
    // the offsets of the two tables at 12 and 16. A table has 8 bytes for each message, the length
    // and then the offset. Entry 0 is the catalogue's header with its empty English text, so the
    // first real message is entry 1.
    const std::uint32_t englishTable = WordAt(good, 12), translationTable = WordAt(good, 16);
    // Entry 1 of the English texts: its length and offset.
    const std::size_t entry = englishTable + 8;
    // Offset plus length is the place of the closing NUL, which the length does not count.
    const std::uint32_t textEnd = WordAt(good, entry + 4) + WordAt(good, entry);
    const std::uint32_t size = static_cast<std::uint32_t>(good.size());
    // Each row replaces one word. With size - 4 the table starts inside the file but has room for
    // half an entry. Two rows would pass a check done in 32 bits: the sample has 3 messages, so
    // 0xFFFFFFF8 + 3 * 8 wraps to 16, and a text of 16 bytes at 0xFFFFFFFF would end at 15.
    const struct {
        const char* what;
        std::size_t at;
        std::uint32_t word;
    } cases[] = {
        {"another magic", 0, 0x950412df},
        {"a later major revision", 4, 0x00020000},
        {"more messages than the tables hold", 8, 0xFFFFFFFF},
        {"the English table past the end", 12, size - 4},
        {"the translations' table past the end", 16, 0xFFFFFFF8},
        {"a text longer than the file", entry, 0xFFFFFFFF},
        {"a text past the end", entry + 4, size},
        {"a text whose end wraps around", entry + 4, 0xFFFFFFFF},
        {"a translation past the end", translationTable + 4, size - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from the good bytes each time, so the word just written is the only thing wrong.
        std::string bad = good;
        PutWord(bad, c.at, c.word);
        EXPECT_FALSE(MoCatalogue::FromBytes(bad));
    }
    std::string unterminated = good;
    unterminated[textEnd] = 'x';
    EXPECT_FALSE(MoCatalogue::FromBytes(unterminated)) << "a text without its NUL";
    // Every shorter length is refused, from the empty file to one that lacks just its last byte.
    for (std::size_t length = 0; length < good.size(); ++length)
        EXPECT_FALSE(MoCatalogue::FromBytes(std::string_view(good).substr(0, length))) << "cut at " << length;
}

// msgfmt leaves an untranslated message out of the catalogue; one that holds
// it with an empty translation all the same gives it none: the English text
// is printed, not an empty line.
TEST_F(MoCatalogueTest, AnEmptyTranslationLeavesTheEnglishText) {
    // Must be "little", as WordAt and PutWord read and write that order alone.
    std::string bytes = Compiled("little");
    const std::uint32_t count = WordAt(bytes, 8);
    const std::uint32_t englishTable = WordAt(bytes, 12), translationTable = WordAt(bytes, 16);
    // Takes entry k of the English table and cuts its text out of the file. A message with a
    // plural comes back with both English forms and the NUL between them.
    const auto englishAt = [&](std::uint32_t k) {
        return bytes.substr(WordAt(bytes, englishTable + 8 * k + 4), WordAt(bytes, englishTable + 8 * k));
    };
    std::uint32_t index = 0;
    while (index < count && englishAt(index) != "reading settings") ++index;
    // Without this stop a message not found would let PutWord write past the translations' table.
    ASSERT_LT(index, count);
    // The translation's length 0, its offset at its own closing NUL.
    const std::size_t entry = translationTable + 8 * std::size_t{index};
    // The offset goes first, because it is computed from the old length. Were the length cleared
    // before, the offset would stay at the first letter, and the empty text would have no NUL
    // behind it.
    PutWord(bytes, entry + 4, WordAt(bytes, entry + 4) + WordAt(bytes, entry));
    PutWord(bytes, entry, 0);

    const auto catalogue = MoCatalogue::FromBytes(bytes);
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->Find("reading settings"), std::nullopt);
    // A message without a translation is missing from the list too, not only from Find.
    EXPECT_EQ(catalogue->EnglishTexts(), std::vector<std::string_view>{"{1} file"});
    ctl::UseCatalogue(catalogue);
    EXPECT_STREQ(ctl::Tr("reading settings"), "reading settings");
}

TEST_F(MoCatalogueTest, TrGivesTheTranslationOrTheEnglishText) {
    const char* english = "writing settings";
    EXPECT_STREQ(ctl::Tr("reading settings"), "reading settings") << "no catalogue: English";
    ctl::UseCatalogue(MoCatalogue::FromBytes(Compiled("big")));
    EXPECT_STREQ(ctl::Tr("reading settings"), "чтение установок");
    // Compares the pointers, not the letters: an untranslated message comes back as the very
    // argument.
    EXPECT_EQ(ctl::Tr(english), english);
    EXPECT_STREQ(ctl::Tr("verifying"), "verifying");
    ctl::UseCatalogue(std::nullopt);
    EXPECT_STREQ(ctl::Tr("reading settings"), "reading settings");
}

// Russian: 1, 21, 101 "файл"; 2-4, 22-24 "файла"; 0, 5-20, 25-30, 111-114 "файлов".
TEST_F(MoCatalogueTest, TrNGivesTheFormOfTheCount) {
    // The English column is singular for 1 alone, so 21 takes "{1} files" there and "{1} файл" in
    // Russian. For 112 the last digit is 2, but 112 % 100 is 12, which lies between 10 and 20, so
    // the third form is taken; for 1002 the remainder is 2 and the second form is.
    const struct {
        unsigned long long n;
        const char* english;
        const char* russian;
    } cases[] = {
        {0, "{1} files", "{1} файлов"},  {1, "{1} file", "{1} файл"},     {2, "{1} files", "{1} файла"},
        {4, "{1} files", "{1} файла"},   {5, "{1} files", "{1} файлов"},  {11, "{1} files", "{1} файлов"},
        {12, "{1} files", "{1} файлов"}, {14, "{1} files", "{1} файлов"}, {21, "{1} files", "{1} файл"},
        {22, "{1} files", "{1} файла"},  {25, "{1} files", "{1} файлов"}, {101, "{1} files", "{1} файл"},
        {111, "{1} files", "{1} файлов"}, {112, "{1} files", "{1} файлов"}, {1002, "{1} files", "{1} файла"},
    };
    // Must come before UseCatalogue, as it checks the English rule that holds with no catalogue
    // installed.
    for (const auto& c : cases) EXPECT_STREQ(ctl::TrN("{1} file", "{1} files", c.n), c.english) << c.n;
    ctl::UseCatalogue(MoCatalogue::FromBytes(Compiled("little")));
    for (const auto& c : cases) EXPECT_STREQ(ctl::TrN("{1} file", "{1} files", c.n), c.russian) << c.n;
    // The count 3 would ask for the second Russian form; with no entry to take it from, the
    // English rule chooses between the two arguments.
    EXPECT_STREQ(ctl::TrN("{1} byte", "{1} bytes", 3), "{1} bytes") << "not in the catalogue";
}

TEST(MessageFormatTest, PutsTheArgumentsWhereThePatternSays) {
    // A translation may swap or repeat arguments. What names no argument stays as written: {3}
    // when only two are given, {0}, {x} and a brace that is never closed.
    const struct {
        std::string pattern, expected;
    } cases[] = {
        {"{1} is not a storage dump: {2} bytes", "f.nkp is not a storage dump: 65536 bytes"},
        {"в {2} байт — {1}", "в 65536 байт — f.nkp"},
        {"{1}{1}", "f.nkpf.nkp"},
        {"{3} {0} {x} {1", "{3} {0} {x} {1"},
        {"100 % {", "100 % {"},
    };
    // The number is put in as plain decimal digits, without separators.
    for (const auto& c : cases) EXPECT_EQ(ctl::Format(c.pattern, "f.nkp", 65536), c.expected) << c.pattern;
}

// One row of the table below; the order of the fields is the order of its columns. In the four
// variables nullptr means not set and "" set but empty, and both are tried.
struct LanguageCase {
    const char* language;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    // Empty when the system names no language. Then no locale variable means the C locale and
    // LANGUAGE=ru is ignored; with "en" here the same LANGUAGE=ru gives Russian.
    const char* system;
    MessageLanguage expected;
};

// LANGUAGE is a list tried from the left: in "de:ru_RU:en" de is passed over and ru_RU taken.
// "de:fr" offers neither language, so the locale ru_RU.UTF-8 decides, whereas "en" settles on
// English at once. "rus" shows that beginning with "ru" is not enough.
TEST(MessageLanguageTest, IsChosenAsGettextChoosesIt) {
    constexpr auto En = MessageLanguage::English;
    constexpr auto Ru = MessageLanguage::Russian;
    const LanguageCase cases[] = {
        // LANGUAGE     LC_ALL          LC_MESSAGES     LANG            system  language
        {nullptr,       nullptr,        nullptr,        nullptr,        "",     En},
        {nullptr,       nullptr,        nullptr,        "ru_RU.UTF-8",  "",     Ru},
        {nullptr,       nullptr,        nullptr,        "ru_RU",        "",     Ru},
        {nullptr,       nullptr,        nullptr,        "ru",           "",     Ru},
        {nullptr,       nullptr,        nullptr,        "ru_UA.UTF-8",  "",     Ru},
        {nullptr,       nullptr,        nullptr,        "C",            "",     En},
        {nullptr,       nullptr,        nullptr,        "POSIX",        "",     En},
        {nullptr,       nullptr,        nullptr,        "en_US.UTF-8",  "",     En},
        {nullptr,       nullptr,        nullptr,        "de_DE.UTF-8",  "",     En},
        {nullptr,       nullptr,        nullptr,        "rus",          "",     En},
        // Under the C locale gettext does not ask LANGUAGE.
        {"ru",          nullptr,        nullptr,        "C",            "",     En},
        {"ru",          nullptr,        nullptr,        "C.UTF-8",      "",     En},
        {"ru",          nullptr,        nullptr,        nullptr,        "",     En},
        {"ru",          nullptr,        nullptr,        "en_US.UTF-8",  "",     Ru},
        {"en",          nullptr,        nullptr,        "ru_RU.UTF-8",  "",     En},
        {"de:ru_RU:en", nullptr,        nullptr,        "de_DE.UTF-8",  "",     Ru},
        {"de:fr",       nullptr,        nullptr,        "ru_RU.UTF-8",  "",     Ru},
        {":ru",         nullptr,        nullptr,        "de_DE.UTF-8",  "",     Ru},
        {"",            nullptr,        nullptr,        "ru_RU.UTF-8",  "",     Ru},
        // LC_ALL before LC_MESSAGES before LANG; an empty one is not set.
        {nullptr,       "C",            nullptr,        "ru_RU.UTF-8",  "",     En},
        {nullptr,       "ru_RU.UTF-8",  nullptr,        "C",            "",     Ru},
        {nullptr,       nullptr,        "C",            "ru_RU.UTF-8",  "",     En},
        {nullptr,       nullptr,        "ru_RU.UTF-8",  "C",            "",     Ru},
        {nullptr,       "",             "ru_RU.UTF-8",  "C",            "",     Ru},
        {nullptr,       "ru_RU.UTF-8",  "C",            "C",            "",     Ru},
        // Windows: the interface's language when no variable says otherwise.
        {nullptr,       nullptr,        nullptr,        nullptr,        "ru",   Ru},
        {nullptr,       nullptr,        nullptr,        nullptr,        "en",   En},
        {nullptr,       nullptr,        nullptr,        "C",            "ru",   En},
        {nullptr,       nullptr,        nullptr,        "en_US.UTF-8",  "ru",   En},
        {"en",          nullptr,        nullptr,        nullptr,        "ru",   En},
        {"ru",          nullptr,        nullptr,        nullptr,        "en",   Ru},
    };
    for (const LanguageCase& c : cases) {
        // The variables are passed as values, so the test neither reads nor changes the
        // environment it runs in.
        const ctl::LocaleVariables variables{c.language, c.lcAll, c.lcMessages, c.lang};
        // A null pointer must not be streamed as a C string, hence "(unset)" in the message.
        EXPECT_EQ(ctl::LanguageOf(variables, c.system), c.expected)
            << "LANGUAGE=" << (c.language ? c.language : "(unset)") << " LC_ALL=" << (c.lcAll ? c.lcAll : "(unset)")
            << " LC_MESSAGES=" << (c.lcMessages ? c.lcMessages : "(unset)") << " LANG=" << (c.lang ? c.lang : "(unset)")
            << " system=" << c.system;
    }
}

// Installed (/usr/bin beside /usr/share/locale), built (bin/ beside
// share/locale) and as the Windows installer lays it out (locale/ beside
// the program); a broken catalogue in the first place is passed over.
TEST_F(MoCatalogueTest, IsFoundBesideTheProgram) {
    const std::string good = Compiled("little");
    // One level below the temporary folder, so that root/../share in the last check is still
    // inside it and surely absent.
    const fs::path root = folder_.Path() / "root";
    // Writes the bytes as the Russian catalogue under `locales`, replacing one already there. The
    // folders are made first, because a stream does not create them.
    auto put = [&](const fs::path& locales, const std::string& bytes) {
        fs::create_directories(locales / "ru" / "LC_MESSAGES");
        std::ofstream(locales / "ru" / "LC_MESSAGES" / "kbln04ctl.mo", std::ios::binary) << bytes;
    };
    fs::create_directories(root / "bin");
    EXPECT_FALSE(ctl::FindRussianCatalogue(root / "bin"));
    put(root / "bin" / "locale", good);
    EXPECT_TRUE(ctl::FindRussianCatalogue(root / "bin"));
    // share/locale is looked in before bin/locale. Half a catalogue there does not parse, and the
    // search must go on to the good one behind it.
    put(root / "share" / "locale", good.substr(0, good.size() / 2));
    const auto behindBroken = ctl::FindRussianCatalogue(root / "bin");
    ASSERT_TRUE(behindBroken);
    EXPECT_EQ(behindBroken->Find("reading settings"), "чтение установок");
    // Takes away the good catalogue, which leaves the broken one as the only candidate.
    fs::remove_all(root / "bin" / "locale");
    EXPECT_FALSE(ctl::FindRussianCatalogue(root / "bin")) << "only a broken one";
    put(root / "share" / "locale", good);
    EXPECT_TRUE(ctl::FindRussianCatalogue(root / "bin"));
    EXPECT_FALSE(ctl::FindRussianCatalogue(root)) << "root/../share is another folder";
}

// The placeholders {1}..{9} of a text, which its translation must keep.
std::set<std::string> Placeholders(std::string_view text) {
    // A copy of its own, since sregex_iterator walks a std::string and not a string_view, and the
    // text must live as long as the iterator.
    const std::string whole(text);
    const std::regex placeholder(R"(\{[1-9]\})");
    // A set, so the order and the number of uses do not count: a translation may turn {1} and {2}
    // round or repeat one, but not drop or add one.
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(whole.begin(), whole.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.insert(it->str());
    return found;
}

// Splits a text at its NULs: "a", NUL, "b" gives two forms, a text without a NUL gives one, and an
// empty text gives one empty form. The views point into the text given, so its catalogue must
// outlive them.
std::vector<std::string_view> Forms(std::string_view forms) {
    std::vector<std::string_view> out;
    for (std::size_t end; (end = forms.find('\0')) != std::string_view::npos; forms.remove_prefix(end + 1))
        out.push_back(forms.substr(0, end));
    // What follows the last NUL has none of its own, so the loop does not see it.
    out.push_back(forms);
    return out;
}

// Works on the translation file in the source tree, which it only reads; all output goes to the
// temporary folder.
class RussianCatalogueTest : public ::testing::Test {
protected:
    // No value either when msgfmt fails or when the reader refuses its output. The callers give
    // different names, so two catalogues can lie in the folder together.
    std::optional<MoCatalogue> Compile(const fs::path& po, const std::string& name) {
        const fs::path mo = folder_.Path() / name;
        if (Shell(std::string(KBLN_MSGFMT) + " -o " + Quoted(mo) + " " + Quoted(po)) != 0) return std::nullopt;
        return MoCatalogue::FromBytes(FileText(mo));
    }
    const fs::path ruPo_ = fs::path(KBLN_SOURCE_DIR) / "po" / "ru.po";
    TempFolder folder_;
};

TEST_F(RussianCatalogueTest, PassesMsgfmtsChecks) {
    const fs::path errors = folder_.Path() / "errors";
    EXPECT_EQ(Shell(std::string(KBLN_MSGFMT) + " --check -o /dev/null " + Quoted(ruPo_) + " 2>" + Quoted(errors)), 0);
    // msgfmt can warn and still exit with 0, so its stderr must be empty as well.
    EXPECT_EQ(FileText(errors), "");
    const auto russian = Compile(ruPo_, "ru.mo");
    ASSERT_TRUE(russian);
    // The line break at the end makes the rule match whole: a longer rule that merely begins the
    // same way would not pass.
    EXPECT_NE(russian->Header().find(std::string("Plural-Forms: ") + ctl::RussianPluralForms + "\n"), std::string_view::npos)
        << "the rule TrN applies is the one the catalogue states";
}

// Every message that the sources mark (as po/extract.sh finds them) has a
// translation that is neither empty nor fuzzy, in each of its three forms
// when it has a count, with the same placeholders as the English.
TEST_F(RussianCatalogueTest, TranslatesEveryMessageOfTheSources) {
    const fs::path pot = folder_.Path() / "kbln04ctl.pot", english = folder_.Path() / "en.po";
    ASSERT_EQ(Shell("bash " + Quoted(fs::path(KBLN_SOURCE_DIR) / "po" / "extract.sh") + " " + Quoted(pot)), 0);
    // An extracted template has empty translations, which msgfmt would leave out. msgen fills each
    // with its own English text, so the compiled file lists every message of the sources.
    ASSERT_EQ(Shell(std::string(KBLN_MSGEN) + " -o " + Quoted(english) + " " + Quoted(pot)), 0);
    const auto sources = Compile(english, "en.mo"), russian = Compile(ruPo_, "ru.mo");
    ASSERT_TRUE(sources && russian);
    // If the extraction found next to nothing, the loop below would pass without having compared
    // anything.
    EXPECT_GT(sources->EnglishTexts().size(), 50u) << "the sources' messages";
    // Goes from the sources to ru.po only; a translation whose message is no longer in the sources
    // is not noticed here.
    for (const std::string_view text : sources->EnglishTexts()) {
        SCOPED_TRACE(std::string(text));
        // The value is there without a check, as the text comes from this same catalogue's list.
        const auto englishForms = Forms(*sources->Find(text));
        const auto translation = russian->Find(text);
        ASSERT_TRUE(translation) << "no translation (or only a fuzzy or empty one) in po/ru.po";
        const auto russianForms = Forms(*translation);
        // One English form means a message without a count, which has one translation; a singular
        // and a plural mean the three Russian forms.
        EXPECT_EQ(russianForms.size(), englishForms.size() == 1 ? 1u : 3u);
        for (const std::string_view form : russianForms) {
            // Asked of each form, since one blank form among three does not make the whole
            // translation empty.
            EXPECT_FALSE(form.empty());
            // Compares with the last English form, the plural where there is one: a singular may
            // say "one file" without {1}, while each Russian form needs the number, as the first
            // also serves 21 and 101.
            EXPECT_EQ(Placeholders(form), Placeholders(englishForms.back())) << form;
        }
    }
}

}  // namespace
}  // namespace kbln::test
