// kbln04ctl's own command line: help, and exit code 2 for what it does not understand.

#include "CtlTestSupport.h"

namespace kbln::test {
namespace {

class CtlUsageTest : public CtlTest {};

TEST_F(CtlUsageTest, HelpListsTheCommands) {
    const CtlResult r = Run({"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* command : {"find", "read-settings", "write-settings", "dump", "live", "show", "diff", "log", "stats"})
        EXPECT_NE(r.out.find(command), std::string::npos) << command;
    EXPECT_EQ(Run({"show", "--help"}).code, 0);
}

TEST_F(CtlUsageTest, BadUsageExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases{
        {},
        {"frobnicate"},
        {"read-settings"},
        {"read-settings", "a.krn", "b.krn"},
        {"read-settings", "--port", "x", "a.krn"},
        {"read-settings", "--verify", "a.krn"},
        {"dump", "--json", "d.nkp"},
        {"show", "--port", "3", "a.krn"},
        {"diff", "a.krn"},
        {"find", "extra"},
        {"log", "--count", "3", "d.nkp"},
        {"live", "d.nkp"},
        {"live", "--count", "0"},
        {"live", "--verify"},
    };
    for (const auto& args : cases) {
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        const CtlResult r = Run(args);
        EXPECT_EQ(r.code, 2) << joined;
        EXPECT_NE(r.err.find("kbln04ctl: "), std::string::npos) << joined;
        EXPECT_EQ(r.out, "") << joined;
    }
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kbln::test
