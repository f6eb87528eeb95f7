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
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
    // In English, whatever the locale of whoever runs the tests.
    Ran Ctl(const std::string& args) { return Run(ctl_, args, "env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG"); }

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

// Without a display Qt aborts when it starts: a word the program does not
// take is refused before, with the usage, while Qt's options and their
// values pass by, and --help still answers.
TEST_F(ProgramConventionsTest, TheWindowedProgramRefusesAWordWithoutADisplay) {
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb";
    const struct {
        std::string args, refused;
    } cases[] = {
        {"--bogus", "--bogus"},
        {"crane.krn", "crane.krn"},
        {"-", "-"},
        {"-platform offscreen -style Fusion --bogus", "--bogus"},
        {"--platform offscreen --reverse -style=Fusion crane.krn", "crane.krn"},
        {"-qwindowtitle crane.krn -x", "-x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Ran r = Run(app_, c.args, noDisplay);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_EQ(r.err, "usage: kbln04 [--help | --version]\nkbln04: unknown argument '" + c.refused +
                             "'\nTry 'kbln04 --help'.\n");
        EXPECT_EQ(r.out, "");
    }
    const Ran help = Run(app_, "--bogus --help", noDisplay);
    EXPECT_EQ(help.code, 0) << help.err;
    EXPECT_EQ(help.out.rfind("usage: kbln04 [--help | --version]\n", 0), 0u) << help.out;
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

// Bash's completion as a shell asks it: the words of `line` (a last empty
// one when it ends in a space) go to the program's completion function, run
// in `folder`; the answers one a line, sorted.
constexpr const char* kCompleteLine = R"(source /usr/share/bash-completion/bash_completion
source "$1/$2"
COMP_LINE=$3; COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *" " ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
function=$(complete -p "$2" | sed 's/.*-F \([^ ]*\) .*/\1/')
"$function" "$2" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}" | sort
)";

std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The options a usage text names: "--json", "-o".
std::set<std::string> OptionsNamedIn(const std::string& text) {
    std::set<std::string> options;
    const std::regex option(R"((^|[\s\[|(])(--[a-z][a-z-]*|-o)\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
        options.insert((*it)[2]);
    return options;
}

class CompletionTest : public ProgramConventionsTest {
protected:
    void SetUp() override {
        ProgramConventionsTest::SetUp();
        if (!fs::exists("/usr/share/bash-completion/bash_completion")) GTEST_SKIP() << "bash-completion is not installed";
        std::ofstream(folder_.Path() / "complete.sh") << kCompleteLine;
        for (const char* name : {"crane.krn", "day1.nkp", "notes.txt"}) std::ofstream(folder_.Path() / name);
    }
    std::vector<std::string> Complete(const std::string& program, const std::string& line) {
        const std::string command = "cd '" + folder_.Path().string() + "' && bash complete.sh '" KBLN_COMPLETIONS "' " +
                                    program + " '" + line + "'";
        const Ran r = Run("sh", "-c \"" + command + "\"");
        EXPECT_EQ(r.code, 0) << r.err;
        return Words(r.out);
    }
    std::set<std::string> CompletedOptions(const std::string& program, const std::string& line) {
        std::set<std::string> options;
        for (const std::string& word : Complete(program, line))
            if (word != "--help" && word != "--version") options.insert(word);
        return options;
    }
};

// Each command offered is one kbln04ctl knows, with the options its own help
// names, and the files of its kind.
TEST_F(CompletionTest, Kbln04ctlOffersItsCommandsOptionsAndFiles) {
    std::vector<std::string> commands = Complete("kbln04ctl", "kbln04ctl ");
    ASSERT_EQ(commands.size(), 15u) << testing::PrintToString(commands);
    for (const std::string& command : commands) {
        if (command.rfind("-", 0) == 0 || command == "help") continue;
        SCOPED_TRACE(command);
        const Ran help = Ctl("help " + command);
        EXPECT_EQ(help.code, 0) << help.err;
        std::set<std::string> named = OptionsNamedIn(help.out);
        named.erase("--help");
        EXPECT_EQ(CompletedOptions("kbln04ctl", "kbln04ctl " + command + " -"), named);
    }
    const struct {
        std::string line;
        std::vector<std::string> offered;
    } cases[] = {
        {"kbln04ctl show ", {"crane.krn"}},
        {"kbln04ctl log ", {"day1.nkp"}},
        {"kbln04ctl report crane.krn --dump ", {"day1.nkp"}},
        {"kbln04ctl log --csv-locale ", {"C", "ru"}},
        {"kbln04ctl help wr", {"write-settings"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Complete("kbln04ctl", c.line), c.offered) << c.line;
    // protocol takes a session's folder, and no file.
    fs::create_directory(folder_.Path() / "session");
    EXPECT_EQ(Complete("kbln04ctl", "kbln04ctl protocol "), std::vector<std::string>{"session"});
}

// The simulator's options as its usage lists them, and the windowed program's two.
TEST_F(CompletionTest, TheOtherProgramsOfferTheirOptions) {
    std::set<std::string> named = OptionsNamedIn(Run(sim_, "--help").out);
    named.erase("--help");
    named.erase("--version");
    EXPECT_EQ(CompletedOptions("kbln04-sim", "kbln04-sim -"), named);
    EXPECT_EQ(Complete("kbln04-sim", "kbln04-sim --settings "), std::vector<std::string>{"crane.krn"});
    EXPECT_EQ(Complete("kbln04-sim", "kbln04-sim --fault s"), (std::vector<std::string>{"short-echo", "silent"}));
    EXPECT_EQ(Complete("kbln04", "kbln04 -"), (std::vector<std::string>{"--help", "--version"}));
}

}  // namespace
}  // namespace kbln::test
