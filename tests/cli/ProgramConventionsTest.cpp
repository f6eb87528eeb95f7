// SPDX-License-Identifier: GPL-3.0-or-later
// What a command-line user expects of all three programs: --version and
// --help that print and end (the windowed one before any window), help on one
// command, and the simulator's firmware version under a name of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramVersion.h"
#include "support/TempFolder.h"

namespace kbln::test {
namespace {

namespace fs = std::filesystem;

struct Ran {
    int code = -1;
    std::string out, err;
};

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ProgramConventionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* ctl = std::getenv("KBLN04CTL");
        const char* sim = std::getenv("KBLN04_SIM");
        ASSERT_TRUE(ctl && sim) << "KBLN04CTL and KBLN04_SIM name the programs to test";
        ctl_ = ctl;
        sim_ = sim;
        app_ = (fs::path(ctl_).parent_path() / "kbln04").string();  // the programs land together
    }
    // `environment` goes before the program, as a shell takes it.
    Ran Run(const std::string& program, const std::string& args, const std::string& environment = "") {
        const fs::path out = folder_.Path() / "out", err = folder_.Path() / "err";
        const std::string line = environment + " '" + program + "' " + args + " >'" + out.string() + "' 2>'" +
                                 err.string() + "' </dev/null";
        const int status = std::system(line.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(out), FileText(err)};
    }
    Ran Ctl(const std::string& args) { return Run(ctl_, args); }

    TempFolder folder_;
    std::string ctl_, sim_, app_;
};

TEST_F(ProgramConventionsTest, EveryProgramTellsItsVersion) {
    // No display: a windowed program that opened one would fail here.
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb";
    const struct {
        std::string program, name, args;
    } cases[] = {
        {ctl_, "kbln04ctl", "--version"}, {ctl_, "kbln04ctl", "-V"},  {sim_, "kbln04-sim", "--version"},
        {sim_, "kbln04-sim", "-V"},       {app_, "kbln04", "--version"}, {app_, "kbln04", "-V"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + " " + c.args);
        const Ran r = Run(c.program, c.args, noDisplay);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out.rfind(c.name + " (kbln04) " + ProgramVersion + "\n", 0), 0u) << r.out;
        EXPECT_NE(r.out.find("GPL-3.0-or-later"), std::string::npos);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(ProgramConventionsTest, TheWindowedProgramKeepsNoOtherCommandLine) {
    const Ran help = Run(app_, "--help", "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb");
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_EQ(help.out.rfind("usage: kbln04 [--help | --version]\n", 0), 0u) << help.out;
    // Qt's own options are Qt's; any other word is refused before a window opens.
    const Ran other = Run(app_, "-platform offscreen crane.krn");
    EXPECT_EQ(other.code, 2);
    // (Qt may say a word of its own on stderr before.)
    EXPECT_NE(other.err.find("kbln04: unknown argument 'crane.krn'\nTry 'kbln04 --help'.\n"), std::string::npos)
        << other.err;
    EXPECT_EQ(other.out, "");
}

TEST_F(ProgramConventionsTest, HelpOnOneCommand) {
    EXPECT_EQ(Ctl("help").out, Ctl("--help").out);
    EXPECT_EQ(Ctl("help").code, 0);
    // check has help of its own, the rules; the others their lines of the usage.
    EXPECT_EQ(Ctl("help check").out, Ctl("check --help").out);
    const Ran log = Ctl("help log");
    EXPECT_EQ(log.code, 0);
    EXPECT_EQ(log.out, Ctl("log --help").out);
    EXPECT_EQ(log.out.rfind("usage: kbln04ctl log", 0), 0u) << log.out;
    EXPECT_NE(log.out.find("--csv-locale ru"), std::string::npos);
    EXPECT_EQ(log.out.find("write-settings"), std::string::npos) << "another command's lines";
    EXPECT_NE(Ctl("help write-settings").out.find("--verify"), std::string::npos);
    const Ran unknown = Ctl("help frobnicate");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_EQ(unknown.err, "kbln04ctl: unknown command 'frobnicate'\nTry 'kbln04ctl --help'.\n");
}

// The recorder's version word was once --version HHLL: that form is refused
// with the new name, and --firmware takes it.
TEST_F(ProgramConventionsTest, TheSimulatorsFirmwareVersionHasANameOfItsOwn) {
    const Ran old = Run(sim_, "--version 0102");
    EXPECT_EQ(old.code, 2);
    EXPECT_NE(old.err.find("--firmware 0102"), std::string::npos) << old.err;
    EXPECT_EQ(old.out, "");
    EXPECT_NE(Run(sim_, "--help").out.find("--firmware HHLL"), std::string::npos);
    EXPECT_EQ(Run(sim_, "--firmware 01G3").code, 2);
}

}  // namespace
}  // namespace kbln::test
