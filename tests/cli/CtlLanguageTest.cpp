// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl in the language of the locale: its own messages Russian under a
// Russian locale and English under another, the recorder's own words the same
// in both, and its data (JSON, CSV, the fields of show and diff) untouched.

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "CtlTestSupport.h"
#include "link/PosixSerialPort.h"

namespace kbln::test {
namespace {

// Runs kbln04ctl again and again with different locale variables and compares what it prints.
// RunIn puts the variables in language_ and hands the arguments to Run, so each test picks a
// locale for each call. Help, usage errors and refusals of a file or port must change with the
// locale, while the recorder's own phrases and the machine-readable output must not. Two tests
// start a simulated recorder on COM2: one whose port is already held, and one that never answers.
class CtlLanguageTest : public CtlTest {
protected:
    // language_ keeps its value after the call, so a plain Run later in the same test would still
    // use it. Each call replaces the whole list: an empty one drops what the case before had set.
    CtlResult RunIn(const std::vector<std::string>& language, const std::vector<std::string>& args) {
        language_ = language;
        return Run(args);
    }
};

const std::vector<std::string> kRussian{"LANG=ru_RU.UTF-8"};
// C names no language at all, so these runs show that English is what remains when nothing asks
// for Russian.
const std::vector<std::string> kEnglish{"LANG=C"};

TEST_F(CtlLanguageTest, TheProgramsOwnMessagesFollowTheLocale) {
    // The rows also fix which variable wins: LANGUAGE=ru:en gives Russian although LANG is en_US,
    // and LC_ALL=C.UTF-8 gives English although LANG is ru_RU. The show and diff rows need
    // different Russian plurals, "1 файл" but "2 файла", so one fixed word would fail one of them.
    const struct {
        std::vector<std::string> language, args;
        int code;
        std::string outStart, err;
    } cases[] = {
        {kRussian, {"--help"}, 0, "Использование: kbln04ctl КОМАНДА [ПАРАМЕТРЫ] [ФАЙЛЫ]\n", ""},
        {kEnglish, {"--help"}, 0, "usage: kbln04ctl COMMAND [OPTIONS] [FILES]\n", ""},
        {{}, {"--help"}, 0, "usage: kbln04ctl COMMAND [OPTIONS] [FILES]\n", ""},
        {{"LANG=en_US.UTF-8", "LANGUAGE=ru:en"}, {"--help"}, 0, "Использование: kbln04ctl КОМАНДА", ""},
        {{"LANG=ru_RU.UTF-8", "LC_ALL=C.UTF-8"}, {"--help"}, 0, "usage: kbln04ctl COMMAND", ""},
        {kRussian, {"help", "log"}, 0, "Использование: kbln04ctl log ...\n\n  log ФАЙЛ.nkp   ", ""},
        {kRussian, {"show"}, 2, "", "kbln04ctl: show: эта команда принимает 1 файл\nПодробнее: «kbln04ctl --help».\n"},
        {kEnglish, {"show"}, 2, "", "kbln04ctl: show: this command takes 1 file\nTry 'kbln04ctl --help'.\n"},
        {kRussian, {"diff", "a.krn"}, 2, "",
         "kbln04ctl: diff: эта команда принимает 2 файла\nПодробнее: «kbln04ctl --help».\n"},
        {kRussian, {"frobnicate"}, 2, "", "kbln04ctl: неизвестная команда «frobnicate»\nПодробнее: «kbln04ctl --help».\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.language) + " " + testing::PrintToString(c.args));
        const CtlResult r = RunIn(c.language, c.args);
        EXPECT_EQ(r.code, c.code);
        // rfind from position 0 is a test for a prefix, so the help may grow below its first
        // lines. An empty outStart matches any output; stderr is compared whole.
        EXPECT_EQ(r.out.rfind(c.outStart, 0), 0u) << r.out;
        EXPECT_EQ(r.err, c.err);
    }
}

// The program's own refusals of a file, and its words for a busy port, are
// in the language of the run like its other messages.
TEST_F(CtlLanguageTest, RefusalsOfAFileAndABusyPortAreInTheLanguageOfTheRun) {
    // A FIFO has the right name and exists, so only its type can be refused. Opening one for
    // reading normally waits for a writer, so show has to refuse it without such a wait.
    const std::string fifo = Path("crane.krn");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0) << std::strerror(errno);
    auto held = StartSim(2, {});
    PosixSerialPort holder;  // another program has COM2 open
    // The port stays open until holder goes at the end of the test, so both languages meet it
    // busy. Without this open there would be no refusal to compare.
    ASSERT_TRUE(holder.OpenPath(ports_ + "/COM2", 38400, TimeoutsForBaud(38400)));
    const struct {
        std::vector<std::string> language;
        std::string notRegular, busy;
    } cases[] = {
        {kEnglish, fifo + " is not a regular file", ports_ + "/COM2 is held by another program"},
        {kRussian, fifo + ": это не обычный файл", ports_ + "/COM2 занят другой программой"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language[0]);
        EXPECT_EQ(RunIn(c.language, {"show", fifo}).err, "kbln04ctl: " + c.notRegular + "\n");
        const CtlResult busy = RunIn(c.language, {"read-settings", "--port", "2", Path("read")});
        // The leading line break in the wanted text means that the refusal starts a line of its
        // own after earlier output, hence a search and not a comparison of the whole.
        EXPECT_NE(busy.err.find("\nkbln04ctl: " + c.busy + "\n"), std::string::npos) << busy.err;
    }
}

TEST_F(CtlLanguageTest, TheRecordersOwnWordsStayAsTheyAre) {
    const std::string missing = Path("missing.krn");
    // The port is there but nothing answers on it, so find gets as far as opening COM2 and
    // searching, then ends with code 1.
    auto silent = StartSim(2, {"--silent"});
    for (const auto& language : {kRussian, kEnglish}) {
        SCOPED_TRACE(language[0]);
        const CtlResult show = RunIn(language, {"show", missing});
        EXPECT_EQ(show.code, 1);
        EXPECT_EQ(show.err, "kbln04ctl: Такого файла нет ! " + missing + "\n");
        const CtlResult find = RunIn(language, {"find"});
        EXPECT_EQ(find.code, 1);
        EXPECT_NE(find.err.find("Проверка наличия COM2\n COM2 открыт\n  Поиск прибора на COM2\n"), std::string::npos)
            << find.err;
        EXPECT_TRUE(find.err.ends_with(
            "\nkbln04ctl: Не удается установить связь с регистратором ! Проверьте правильность соединений !\n"))
            << find.err;
    }
}

// A Russian message around the file's name and numbers, in its own order.
TEST_F(CtlLanguageTest, AMessageWithNumbersReadsWhole) {
    // 100 bytes against the 65536 of a dump: both numbers have to appear in the message, and the
    // path before them.
    WriteBytes(Path("short.nkp"), Bytes(100, 0xFF));
    const CtlResult ru = RunIn(kRussian, {"stats", Path("short.nkp")});
    EXPECT_EQ(ru.err, "kbln04ctl: " + Path("short.nkp") +
                          " — не дамп памяти: в дампе ровно 65536 байт, а в этом файле 100\n");
    const CtlResult en = RunIn(kEnglish, {"stats", Path("short.nkp")});
    EXPECT_EQ(en.err, "kbln04ctl: " + Path("short.nkp") +
                          " is not a storage dump: a dump has exactly 65536 bytes, this file has 100\n");
}

// What scripts read is the same in both languages, byte for byte.
TEST_F(CtlLanguageTest, DataIsTheSameInBothLanguages) {
    // The size is exactly that of a dump, so log and stats accept the file, and its 0xFF bytes
    // read as erased storage.
    WriteBytes(Path("blank.nkp"), Bytes(65536, 0xFF));
    const std::string demo = DemoPath(), dump = Path("blank.nkp");
    // The CSV case asks for its number style by an argument, so the locale of the run must not
    // alter it either.
    const std::vector<std::vector<std::string>> commands{
        {"show", demo},         {"show", "--json", demo}, {"diff", demo, demo},         {"check", "--json", demo},
        {"log", dump},          {"log", "--json", dump},  {"log", "--csv-locale", "ru", dump},
        {"stats", "--json", dump},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(testing::PrintToString(args));
        // The two runs are compared with each other, not with a stored text, so a change of format
        // that is the same in both languages does not fail here.
        const CtlResult en = RunIn(kEnglish, args), ru = RunIn(kRussian, args);
        EXPECT_EQ(en.code, ru.code);
        EXPECT_EQ(ru.out, en.out);
        EXPECT_EQ(ru.err, en.err);
    }
    // Without --json, stats writes for people and does translate. This shows that the Russian
    // locale was in force for this very dump while the outputs above stayed equal.
    EXPECT_NE(RunIn(kRussian, {"stats", dump}).out.find("нет данных (стёрто)"), std::string::npos);
}

}  // namespace
}  // namespace kbln::test
