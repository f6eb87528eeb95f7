// kbln04ctl: the command-line companion of the КБ-ЛН-04 service tool.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/CtlCommands.h"

namespace {

using namespace kbln::ctl;

constexpr const char* kUsage =
    "usage: kbln04ctl COMMAND [OPTIONS] [FILES]\n"
    "\n"
    "The command-line companion of the КБ-ЛН-04 service tool.\n"
    "\n"
    "With the recorder (searched on COM1..COM16, or COM N with --port N):\n"
    "  find                           search the recorder, print the search log and its port\n"
    "  read-settings FILE.krn         read the recorder's settings area into a settings file\n"
    "  write-settings FILE.krn        write a settings file into the recorder's settings area;\n"
    "                [--verify]       then read the area back and name every differing address\n"
    "  dump FILE.nkp                  read the recorder's whole data storage into a dump file\n"
    "  live [--count N] [--json]      the live crane state every 300 ms, from the recorder's\n"
    "                                 sensor words and its settings area (read first), until\n"
    "                                 Ctrl+C or N lines; --json: one JSON object a line\n"
    "\n"
    "With files:\n"
    "  show FILE.krn [--json]         every named field of a settings file, decoded\n"
    "  diff A.krn B.krn               the fields that differ (exit code 1 when any do)\n"
    "  log FILE.nkp                   the operational log of a dump as CSV\n"
    "  stats FILE.nkp                 the load histogram, total cycles and characteristic number\n"
    "\n"
    "Options:\n"
    "  --port N     use COM N at once instead of searching\n"
    "  --help       this text\n"
    "\n"
    "\".krn\" or \".nkp\" is appended to a file name that does not hold it (letter case\n"
    "counts) for read-settings, write-settings and dump. A file that exists is replaced\n"
    "only once the new one is complete.\n"
    "\n"
    "Exit codes: 0 done, 1 the recorder or a file failed, 2 bad usage.\n"
    "On Linux COM N is the entry COMN of $KBLN04_PORT_DIR when that is set.\n";

struct Command {
    const char* name;
    ArgSpec spec;
    int (*run)(const Args&);
    bool talksToRecorder;
};

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands{
        {"find", {0, {}}, FindCommand, true},
        {"read-settings", {1, {"--port"}}, ReadSettingsCommand, true},
        {"write-settings", {1, {"--port", "--verify"}}, WriteSettingsCommand, true},
        {"dump", {1, {"--port"}}, DumpCommand, true},
        {"live", {0, {"--port", "--count", "--json"}}, LiveCommand, true},
        {"show", {1, {"--json"}}, ShowCommand, false},
        {"diff", {2, {}}, DiffCommand, false},
        {"log", {1, {}}, LogCommand, false},
        {"stats", {1, {}}, StatsCommand, false},
    };
    return commands;
}

const Command* FindCommandNamed(const std::string& name) {
    for (const Command& c : Commands())
        if (name == c.name) return &c;
    return nullptr;
}

int UsageFailure(const std::string& message) {
    PrintError(message);
    std::fputs("Try 'kbln04ctl --help'.\n", stderr);
    return ExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    for (const std::string& word : words)
        if (word == "--help" || word == "-h") {
            std::fputs(kUsage, stdout);
            return ExitOk;
        }
    if (words.empty()) return UsageFailure("no command given");
    const Command* command = FindCommandNamed(words[0]);
    if (!command) return UsageFailure("unknown command '" + words[0] + "'");
    try {
        const Args args = ParseArgs({words.begin() + 1, words.end()}, command->spec);
        if (command->talksToRecorder) CatchInterrupts();
        return command->run(args);
    } catch (const UsageError& e) {
        return UsageFailure(std::string(command->name) + ": " + e.what());
    } catch (const std::exception& e) {
        PrintError(e.what());
        return ExitFailed;
    }
}
