// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <cstdio>
#include <string_view>

#include "ProgramVersion.h"

namespace kbln::app {

namespace {

// RefuseOtherWords points to this text with its hint, so the options named here and the words
// AnswerBeforeWindows compares must change together.
constexpr const char* kUsage =
    "usage: kbln04 [--help | --version]\n"
    "\n"
    "The service and calibration tool of the KB-LN-04 (КБ-ЛН-04) crane parameter\n"
    "recorder: it finds the recorder on COM1..COM16, reads and writes its settings\n"
    "and settings files, and calibrates the crane's sensors, all in its windows.\n"
    "It takes no other words; kbln04ctl does the transfers from the command line.\n"
    "\n"
    "  -h, --help       this text\n"
    "  -V, --version    the program's version\n";

}  // namespace

std::optional<int> AnswerBeforeWindows(int argc, char** argv) {
    // Skips the program's name and scans every word, so `kbln04 x --help` still prints the usage.
    // The first match decides; other words pass unremarked here.
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (word == "--version" || word == "-V") {
            std::fputs(VersionText("kbln04").c_str(), stdout);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> RefuseOtherWords(int argc, char** argv) {
    // main calls this after QApplication has removed its own options from argc and argv, so a
    // count of 1 means only the program's name is left.
    if (argc <= 1) return std::nullopt;
    std::fprintf(stderr, "kbln04: unknown argument '%s'\nTry 'kbln04 --help'.\n", argv[1]);
    return 2;
}

}  // namespace kbln::app
