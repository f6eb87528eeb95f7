// SPDX-License-Identifier: GPL-3.0-or-later
// "-" in the place of a file: standard input for every file a command reads,
// standard output for report's and protocol's -o, and a clear refusal where
// a command writes a file of its own (read-settings, dump). Nothing is ever
// made under the name "-".

#include <stdlib.h>

#include <algorithm>
#include <regex>

#include "CtlTestSupport.h"
#include "settings/Layout.h"

namespace kbln::test {
namespace {

namespace S = StorageAddr;

constexpr int kCom = 4;

class CtlStandardStreamsTest : public CtlTest {
protected:
    void SetUp() override {
        CtlTest::SetUp();
        inFolder_ = true;
        WriteBytes(Path("dump.nkp"), Pattern(S::StorageSize, 3));
    }
    // `args` with "-" read from `input`, against the same command that names
    // the file: the same exit code and output.
    void ExpectSameAsNamed(const std::vector<std::string>& args, const std::string& input) {
        SCOPED_TRACE(testing::PrintToString(args));
        std::vector<std::string> named = args;
        std::replace(named.begin(), named.end(), std::string("-"), input);
        const CtlResult expected = Run(named);
        input_ = input;
        const CtlResult r = Run(args);
        input_.clear();
        EXPECT_EQ(r.code, expected.code) << r.err;
        EXPECT_EQ(r.out, expected.out);
        EXPECT_NE(r.out, "") << "the command wrote nothing to compare";
    }
};

TEST_F(CtlStandardStreamsTest, AFileToReadNamedDashIsStandardInput) {
    const std::string demo = DemoPath(), dump = Path("dump.nkp");
    const std::vector<std::string> settingsCommands[] = {
        {"show", "-"}, {"show", "--json", "-"}, {"check", "-"}, {"diff", "-", Path("other.krn")},
    };
    WriteBytes(Path("other.krn"), Pattern(SettingsAddr::FileBytes, 1));
    for (const auto& args : settingsCommands) ExpectSameAsNamed(args, demo);
    const std::vector<std::string> dumpCommands[] = {
        {"log", "-"}, {"log", "--json", "-"}, {"stats", "-"}, {"stats", "--json", "-"},
    };
    for (const auto& args : dumpCommands) ExpectSameAsNamed(args, dump);
    ExpectSameAsNamed({"log", "--csv-locale", "ru", "--settings", "-", dump}, demo);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"dump.nkp", "other.krn"}));
}

// The report names what it was made of: standard input, in the page's Russian.
TEST_F(CtlStandardStreamsTest, TheReportReadsItsSettingsOrItsDumpFromStandardInput) {
    for (const bool dumpFromInput : {false, true}) {
        SCOPED_TRACE(dumpFromInput ? "the dump" : "the settings");
        input_ = dumpFromInput ? Path("dump.nkp") : DemoPath();
        const CtlResult r = Run({"report", dumpFromInput ? DemoPath() : "-", "--dump", dumpFromInput ? "-" : Path("dump.nkp")});
        EXPECT_EQ(r.code, 0) << r.err;
        const std::string named = std::string(dumpFromInput ? "Дамп накопителя" : "Файл установок") +
                                  "</td><td>стандартный ввод</td>";
        EXPECT_NE(r.out.find(named), std::string::npos) << r.out.substr(0, 3000);
    }
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"dump.nkp"});
}

// The page with -o - is the page without -o, its time of making aside.
TEST_F(CtlStandardStreamsTest, DashAsTheReportsOutputIsStandardOutput) {
    const std::regex madeAt(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)");
    const CtlResult toStdout = Run({"report", DemoPath(), "-o", "-"});
    EXPECT_EQ(toStdout.code, 0) << toStdout.err;
    EXPECT_EQ(toStdout.err, "");
    const CtlResult plain = Run({"report", DemoPath()});
    EXPECT_EQ(std::regex_replace(toStdout.out, madeAt, "<time>"), std::regex_replace(plain.out, madeAt, "<time>"));
    EXPECT_TRUE(toStdout.out.starts_with("<!DOCTYPE html>")) << toStdout.out.substr(0, 200);
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"dump.nkp"}) << "no file named '-'";
}

TEST_F(CtlStandardStreamsTest, WhatCannotComeFromOrGoToAStreamIsRefused) {
    const std::string readOnce = "standard input is read once: only one of the files can be '-'";
    const std::string writesAFile =
        "this command writes a file, not standard output: name a file in the place of '-'\nTry 'kbln04ctl --help'.\n";
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;
    } cases[] = {
        {{"diff", "-", "-"}, 2, "kbln04ctl: " + readOnce + "\n"},
        {{"report", "-", "--dump", "-"}, 1, "kbln04ctl: " + readOnce + "\n"},
        {{"read-settings", "-"}, 2, "kbln04ctl: read-settings: " + writesAFile},
        {{"dump", "-"}, 2, "kbln04ctl: dump: " + writesAFile},
    };
    input_ = DemoPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        const CtlResult r = Run(c.args);
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
    }
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"dump.nkp"}) << "no '-.krn' nor '-.nkp'";
}

// Nobody types a settings file: a terminal as standard input is refused at
// once instead of waiting for it.
TEST_F(CtlStandardStreamsTest, ATerminalAsStandardInputIsRefused) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    input_ = ::ptsname(master);
    const CtlResult r = WaitAtMost(Spawn({"show", "-"}), std::chrono::seconds(10));
    ::close(master);
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "kbln04ctl: standard input is a terminal: give the file through a pipe or with '<'\n");
    EXPECT_EQ(r.out, "");
}

// write-settings - takes the settings file from a pipe or '<', whole.
TEST_F(CtlStandardStreamsTest, WriteSettingsTakesTheFileFromStandardInput) {
    const Bytes crane = Pattern(SettingsAddr::FileBytes, 5);
    WriteBytes(Path("crane.krn"), crane);
    auto recorder = StartSim(kCom, {"--blank"});
    input_ = Path("crane.krn");
    const CtlResult write = Run({"write-settings", "--verify", "-"});
    input_.clear();
    ASSERT_EQ(write.code, 0) << write.err;
    const CtlResult read = Run({"read-settings", Path("back")});
    ASSERT_EQ(read.code, 0) << read.err;
    EXPECT_EQ(ReadBytes(Path("back.krn")), crane);
}

}  // namespace
}  // namespace kbln::test
