// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04ctl's own command line: help, exit code 2 for what it does not
// understand, and the exit code of a failure nobody foresaw.

#include <stdexcept>

#include "CtlTestSupport.h"
#include "cli/CommandLine.h"

namespace kbln::test {
namespace {

// Passes whole argument lists to Run and judges each by the exit code, stdout and stderr that come
// back together. The first test takes the good case, the second a table of refused lines. The last
// test leaves Run aside: it copies a real command, swaps in a function that throws, and hands the
// copy to RunCommand, so the handling of escaped exceptions is seen apart from the parsing of
// options.
class CtlUsageTest : public CtlTest {};

TEST_F(CtlUsageTest, HelpListsTheCommands) {
    const CtlResult r = Run({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* command :
         {"find", "read-settings", "write-settings", "dump", "live", "show", "diff", "log", "stats", "--force"})
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
    // Help after a command is answered with 0 even though no file is given.
    EXPECT_EQ(Run({"show", "--help"}).code, 0);
}

TEST_F(CtlUsageTest, BadUsageExitsWithTwo) {
    // The rows cover no command at all, an unknown one, too few or too many files, a bad value
    // (--port x, --count 0), a value on a flag (--force=yes) and options the command does not take
    // or cannot combine.
    const std::vector<std::vector<std::string>> cases{
        {},
        {"frobnicate"},
        {"read-settings"},
        {"read-settings", "a.krn", "b.krn"},
        {"read-settings", "--port", "x", "a.krn"},
        {"read-settings", "--verify", "a.krn"},
        {"read-settings", "--force", "a.krn"},
        {"write-settings", "--force=yes", "a.krn"},
        {"dump", "--force", "d.nkp"},
        {"dump", "--json", "d.nkp"},
        {"show", "--port", "3", "a.krn"},
        {"diff", "a.krn"},
        {"find", "extra"},
        {"log", "--count", "3", "d.nkp"},
        {"live", "d.nkp"},
        {"live", "--count", "0"},
        {"live", "--verify"},
        {"log", "--csv-locale", "de", "d.nkp"},
        {"log", "--csv-locale", "ru", "--json", "d.nkp"},
        {"stats", "--csv-locale", "ru", "d.nkp"},
        {"help", "frobnicate"},
        {"help", "log", "stats"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        const CtlResult r = Run(args);
        EXPECT_EQ(r.code, 2) << joined;
        EXPECT_NE(r.err.find("kbln04ctl: "), std::string::npos) << joined;
        EXPECT_EQ(r.out, "") << joined;
    }
    // A refused line must leave nothing behind: had read-settings opened its output before
    // checking its options, a.krn would be listed here.
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
}

// A failure that escapes a command is its own failure, said on stderr, and
// not bad usage; diff's trouble is 2, since its 1 says "different".
TEST(CtlCatchAllTest, AnUnexpectedFailureInsideACommandIsAFailure) {
    using ctl::Args;
    using ctl::Command;
    const struct {
        const char* command;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing.
        int (*run)(const Args&);
        int code;
        std::string err;
    } cases[] = {
        {"log", [](const Args&) -> int { throw std::runtime_error("disk on fire"); }, 1,
         "kbln04ctl: log: disk on fire\n"},
        {"stats", [](const Args&) -> int { throw 42; }, 1, "kbln04ctl: stats: an unexpected failure\n"},
        {"diff", [](const Args&) -> int { throw std::bad_alloc(); }, 2, "kbln04ctl: diff: std::bad_alloc\n"},
        {"show", [](const Args&) -> int { throw ctl::UsageError("wrong"); }, 2,
         "kbln04ctl: show: wrong\nTry 'kbln04ctl --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const Command* real = ctl::FindCommandNamed(c.command);
        ASSERT_NE(real, nullptr);
        // A copy, because the command found is const and shared; its name and file count stay real
        // while run is replaced.
        Command failing = *real;
        failing.run = c.run;
        // As many names as the command asks for, so that a wrong file count cannot be what fails.
        // The files need not exist, since run throws before it looks at them.
        std::vector<std::string> files(failing.spec.files, "a.krn");
        ::testing::internal::CaptureStderr();
        const int code = ctl::RunCommand(failing, files);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(code, c.code);
    }
}

}  // namespace
}  // namespace kbln::test
