// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "ProgramVersion.h"

namespace kbln::app {

namespace {

constexpr const char* kSynopsis = "usage: kbln04 [--help | --version]\n";

constexpr const char* kDescription =
    "\n"
    "The service and calibration tool of the KB-LN-04 (КБ-ЛН-04) crane parameter\n"
    "recorder: it finds the recorder on COM1..COM16, reads and writes its settings\n"
    "and settings files, and calibrates the crane's sensors, all in its windows.\n"
    "It takes no other words; kbln04ctl does the transfers from the command line.\n"
    "\n"
    "  -h, --help       this text\n"
    "  -V, --version    the program's version\n";

// Qt's own options, as QCoreApplication, QGuiApplication, QApplication and
// the X11 platform take them out of the command line, with one dash or two:
// those followed by a value, those that stand alone, and those that carry
// their value after '='.
constexpr std::string_view kQtOptionsWithValue[] = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry", "qwindowicon",
    "qwindowtitle", "geometry", "icon", "title", "session", "display", "name", "visual", "style", "stylesheet",
    "qmljsdebugger"};
constexpr std::string_view kQtFlags[] = {"reverse", "testability", "widgetcount", "nograb", "dograb"};
constexpr std::string_view kQtOptionsWithEquals[] = {"style=", "stylesheet=", "session=", "qmljsdebugger="};

// "--platform" and "-platform" -> "platform"; a word that is no option -> "".
std::string_view OptionName(std::string_view word) {
    if (word.starts_with("--")) word.remove_prefix(1);
    return word.size() > 1 && word[0] == '-' ? word.substr(1) : std::string_view();
}

template <std::size_t N>
bool Holds(const std::string_view (&names)[N], std::string_view name) {
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

bool CarriesItsValue(std::string_view name) {
    return std::any_of(std::begin(kQtOptionsWithEquals), std::end(kQtOptionsWithEquals),
                       [name](std::string_view option) { return name.starts_with(option); });
}

int Refuse(const char* word) {
    std::fprintf(stderr, "%skbln04: unknown argument '%s'\nTry 'kbln04 --help'.\n", kSynopsis, word);
    return 2;
}

}  // namespace

std::optional<int> AnswerBeforeWindows(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            std::fputs(kSynopsis, stdout);
            std::fputs(kDescription, stdout);
            return 0;
        }
        if (word == "--version" || word == "-V") {
            std::fputs(VersionText("kbln04").c_str(), stdout);
            return 0;
        }
    }
    return std::nullopt;
}

std::optional<int> RefuseUnknownWords(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view name = OptionName(argv[i]);
        if (Holds(kQtOptionsWithValue, name)) ++i;  // as Qt, a missing value at the end is no error
        else if (!Holds(kQtFlags, name) && !CarriesItsValue(name)) return Refuse(argv[i]);
    }
    return std::nullopt;
}

std::optional<int> RefuseOtherWords(int argc, char** argv) {
    if (argc <= 1) return std::nullopt;
    return Refuse(argv[1]);
}

}  // namespace kbln::app
