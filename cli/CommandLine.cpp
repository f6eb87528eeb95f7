// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include <cstdio>
#include <exception>

#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/Messages.h"
#include "ProgramVersion.h"

namespace kbln::ctl {

namespace {

// These texts are constants, so the language of the run cannot be applied yet: TrLater stands here
// and PrintUsage calls Tr when it prints. A text printed without that Tr would stay as it is
// written here.
constexpr const char* kIntro = TrLater(
    "usage: kbln04ctl COMMAND [OPTIONS] [FILES]\n"
    "       kbln04ctl help [COMMAND]\n"
    "\n"
    "The command-line companion of the КБ-ЛН-04 service tool.\n");

// Each heading opens with a line end, which puts a blank line before its group; PrintUsage chooses
// between the two by talksToRecorder.
constexpr const char* kWithRecorder = TrLater("\nWith the recorder (searched on COM1..COM16, or COM N with --port N):\n");
constexpr const char* kWithFiles = TrLater("\nWith files:\n");

// The exit codes told here repeat ExitOk, ExitFailed, ExitUsage and ExitTrouble of cli/Console.h,
// so a change of either must be carried to the other.
constexpr const char* kOutro = TrLater(
    "\n"
    "Options:\n"
    "  --port N       use COM N at once instead of searching\n"
    "  -o FILE        where report and protocol write their page; '-' is stdout\n"
    "  -h, --help     this text; 'kbln04ctl help COMMAND' or 'COMMAND --help' for\n"
    "                 one command's\n"
    "  -V, --version  the program's version\n"
    "\n"
    "\".krn\" or \".nkp\" is appended to a file name that does not hold it (letter case\n"
    "counts) for read-settings, write-settings and dump. A file that exists is replaced\n"
    "only once the new one is complete, and keeps its mode; one that may not be written\n"
    "is refused, as cp does, before the transfer begins. A device or FIFO there is\n"
    "written into as it is; a folder or socket is refused. Only a regular file is read.\n"
    "On a terminal these three show their progress on stderr, with the percentage and\n"
    "the time left.\n"
    "\n"
    "A file to read named '-' is standard input, given through a pipe or '<'\n"
    "(show, diff, check, log, stats, report, write-settings, --settings, --dump);\n"
    "read-settings and dump write files alone.\n"
    "\n"
    "Exit codes: 0 done, 1 the recorder or a file failed (a write to stdout as well),\n"
    "2 bad usage (and the trouble of diff and check). Ctrl+C ends a command by its\n"
    "signal (a shell says 130, 143 for SIGTERM), a transfer between two requests, with\n"
    "no partial file left.\n"
    "On Linux COM N is the entry COMN of $KBLN04_PORT_DIR when that is set.\n");

// Each command's lines in the usage, in the order they are listed.
// diff answers as diff and cmp do: trouble is 2, since 1 says "different".
const std::vector<Command>& Commands() {
    // One entry serves the usage, the help and the dispatch. Fields are given by position: name,
    // usage, spec, function, talksToRecorder, failureCode and, for check alone, printHelp. The
    // spec lists the options, and its number agrees with the files in the usage line: 0 for find,
    // 2 for diff. As with diff, an escaped failure of check must be 2, since 1 already says
    // "faulty". The table is built on the first call and lives until the program ends, so pointers
    // into it stay valid.
    static const std::vector<Command> commands{
        {"find",
         TrLater("  find [--json]                  search the recorder: its port on stdout (COM N), the\n"
                 "                                 search log on stderr; --json: {\"port\":N,\"port_name\":\"COMN\"}\n"),
         {0, {"--json"}}, FindCommand, true, ExitFailed},
        {"read-settings",
         TrLater("  read-settings FILE.krn         read the recorder's settings area into a settings file\n"),
         {1, {"--port"}}, ReadSettingsCommand, true, ExitFailed},
        {"write-settings",
         TrLater("  write-settings FILE.krn        write a settings file into the recorder's settings area;\n"
                 "                                 a file of another length than 4938 to 4946 bytes is refused\n"
                 "                [--verify]       then read the area back and name every differing address\n"
                 "                [--force]        write a file of another length all the same, as far as it\n"
                 "                                 goes: the recorder keeps its own bytes where the file ends\n"),
         {1, {"--port", "--verify", "--force"}}, WriteSettingsCommand, true, ExitFailed},
        {"dump",
         TrLater("  dump FILE.nkp                  read the recorder's whole data storage into a dump file\n"),
         {1, {"--port"}}, DumpCommand, true, ExitFailed},
        {"live",
         TrLater("  live [--count N] [--json]      the live crane state every 300 ms, from the recorder's\n"
                 "                                 sensor words and its settings area (read first), until\n"
                 "                                 Ctrl+C or N lines; --json: one JSON object a line\n"),
         {0, {"--port", "--count", "--json"}}, LiveCommand, true, ExitFailed},
        {"show",
         TrLater("  show FILE.krn [--json]         every named field of a settings file, decoded\n"),
         {1, {"--json"}}, ShowCommand, false, ExitFailed},
        {"diff",
         TrLater("  diff A.krn B.krn               the fields that differ, and the bytes outside them;\n"
                 "                                 exit code 0 the same, 1 different, 2 a file could\n"
                 "                                 not be compared\n"),
         {2, {}}, DiffCommand, false, ExitTrouble},
        {"log",
         TrLater("  log FILE.nkp                   the operational log of a dump as CSV, its dates in\n"
                 "                                 ISO 8601 (2027-01-04T06:23:16)\n"
                 "      [--json]                   one JSON object instead\n"
                 "      [--csv-locale ru]          CSV that a Russian spreadsheet opens as numbers: ';'\n"
                 "                                 between fields, the decimal comma, the Russian date\n"
                 "                                 (04.01.2027 06:23:16), a UTF-8 byte-order mark, the\n"
                 "                                 one-shot channels by their names\n"
                 "      [--settings FILE.krn]      the channels' names from a settings file when the\n"
                 "                                 dump has none\n"),
         {1, {"--json", "--csv-locale", "--settings"}}, LogCommand, false, ExitFailed},
        {"stats",
         TrLater("  stats FILE.nkp [--json]        the load histogram, total cycles and characteristic number\n"),
         {1, {"--json"}}, StatsCommand, false, ExitFailed},
        {"check",
         TrLater("  check FILE.krn [--json]        judge a settings file before it goes into a crane: the\n"
                 "                                 rules of the windows and of the live computation; exit\n"
                 "                                 code 0 sound, 1 faulty, 2 a file that cannot be read;\n"
                 "                                 'kbln04ctl check --help' lists the rules and their origins\n"),
         {1, {"--json"}}, CheckCommand, false, ExitTrouble, PrintCheckHelp},
        {"report",
         TrLater("  report FILE.krn [--dump FILE.nkp] [-o REPORT.html]\n"
                 "                                 the calibration report to hand over: one HTML page in\n"
                 "                                 Russian (to stdout without -o), with the registration of\n"
                 "                                 a storage dump when --dump names one\n"),
         {1, {"--dump", "-o"}}, ReportCommand, false, ExitFailed},
        {"protocol",
         TrLater("  protocol SESSION_FOLDER [-o PROTOCOL.html]\n"
                 "                                 the calibration protocol of a session of the crane's\n"
                 "                                 archive: one HTML page in Russian on numbered A4 sheets\n"
                 "                                 (to stdout without -o), with what changed in the\n"
                 "                                 settings, the verification, the verdict and signatures\n"),
         {1, {"-o"}}, ProtocolCommand, false, ExitFailed},
    };
    return commands;
}

void PrintUsage() {
    std::string usage = Tr(kIntro);
    // The table is walked twice, first for the recorder's commands (find to live), then for those
    // on files (show to protocol). An entry's place in the table therefore orders it only within
    // its own group.
    for (const bool withRecorder : {true, false}) {
        usage += Tr(withRecorder ? kWithRecorder : kWithFiles);
        for (const Command& c : Commands())
            if (c.talksToRecorder == withRecorder) usage += Tr(c.usage);
    }
    // The text goes out in one Print, which remembers a failed write; RunCommandLine then turns it
    // into ExitFailed, though the help itself reported ExitOk.
    Print(usage + Tr(kOutro));
}

// One command's help: its own when it has one, else its lines of the usage.
void PrintCommandHelp(const Command& command) {
    // Only check sets printHelp. Its help replaces everything below, the closing hint included.
    if (command.printHelp) return command.printHelp();
    // --port is the same for every command that talks to the recorder: the usage names it once.
    const char* port = command.spec.options.count("--port") ? " [--port N]" : "";
    // For dump the first line reads "usage: kbln04ctl dump [--port N] ...", for show "usage:
    // kbln04ctl show ...", since {2} is empty without --port in the spec. The added line end
    // leaves a blank line before the command's own usage lines.
    Print(Format(Tr("usage: kbln04ctl {1}{2} ...\n"), command.name, port) + "\n" + Tr(command.usage) +
          Tr("\nOptions, files and exit codes: 'kbln04ctl --help'.\n"));
}

// Returns ExitUsage so that a caller can report and leave in one statement. The message must come
// already translated, for only the hint passes through Tr here.
int UsageFailure(const std::string& message) {
    PrintError(message);
    // Written past PrintError, so the hint carries no "kbln04ctl: " before it.
    std::fputs(Tr("Try 'kbln04ctl --help'.\n"), stderr);
    return ExitUsage;
}

}  // namespace

// The comparison is exact, letter case included: "log" is found, "Log" is not. The result points
// into the static table, so nobody frees it, and it is nullptr for an unknown name, which callers
// test before use.
const Command* FindCommandNamed(const std::string& name) {
    for (const Command& c : Commands())
        if (name == c.name) return &c;
    return nullptr;
}

int RunCommand(const Command& command, const std::vector<std::string>& words) {
    try {
        // Parsing stands inside the try so that a UsageError from it ends in the same handler as
        // one the command throws later, such as LogCommand's for an unknown locale.
        const Args args = ParseArgs(words, command.spec);
        // Comes after parsing, so a refused command line never installs the handler, and before
        // the run, so a transfer or a new file is already covered when it begins.
        CatchInterrupts();
        // A command that returns keeps its own code, so diff can answer 1 for "different";
        // failureCode counts only when an exception escapes.
        return command.run(args);
    } catch (const UsageError& e) {
        // Handlers are tried in order, so this one has to stay above the general one, which would
        // answer with failureCode instead of 2. The user sees, for example, "kbln04ctl: log:
        // --json and --csv-locale exclude each other".
        return UsageFailure(std::string(command.name) + ": " + e.what());
    } catch (const Interrupted&) {
        // Interrupted has no base class, so without its own handler it would fall to the last one
        // and be reported as an unexpected failure. The recorder search throws it between two
        // steps.
        PrintError(Tr("interrupted"));
        return command.failureCode;  // the program ends by the interrupt's signal
    } catch (const std::exception& e) {
        PrintError(std::string(command.name) + ": " + e.what());
    } catch (...) {
        // Catches what is not a std::exception, so that control still returns to RunCommandLine
        // for the interrupt and output checks.
        PrintError(std::string(command.name) + ": " + Tr("an unexpected failure"));
    }
    // Reached only after the last two handlers: 2 for diff and check, 1 for the other commands.
    return command.failureCode;
}

namespace {

int UnknownCommand(const std::string& name) { return UsageFailure(Format(Tr("unknown command '{1}'"), name)); }

// "help" alone is the usage; "help COMMAND" that command's help.
int HelpCommand(const std::vector<std::string>& words) {
    // The word "help" is counted too: "help log" has size 2 and passes, "help log stats" has size
    // 3 and is refused.
    if (words.size() > 2) return UsageFailure(Tr("help: name one command at most"));
    if (words.size() == 1) {
        PrintUsage();
        return ExitOk;
    }
    // Safe to index, because the caller has seen words[0] and size 1 returned above.
    const Command* command = FindCommandNamed(words[1]);
    if (!command) return UnknownCommand(words[1]);
    PrintCommandHelp(*command);
    return ExitOk;
}

int RunWords(const std::vector<std::string>& words) {
    // "help" counts as a command only in first place; elsewhere it is an ordinary word, such as a
    // file's name.
    if (!words.empty() && words[0] == "help") return HelpCommand(words);
    // The scan runs before ParseArgs, so "log -h" gives help although its file is missing, and
    // nothing is opened or sent to the recorder. The first match from the left decides: "-h -V"
    // prints help.
    for (const std::string& word : words) {
        if (word == "--version" || word == "-V") {
            Print(VersionText("kbln04ctl"));
            return ExitOk;
        }
        if (word == "--help" || word == "-h") {
            // With "-h" alone, words[0] is "-h" itself, which names no command, so the whole usage
            // is printed.
            const Command* command = words.empty() ? nullptr : FindCommandNamed(words[0]);
            if (command) PrintCommandHelp(*command);
            else PrintUsage();
            return ExitOk;
        }
    }
    // An empty line passes the loop untouched and has to be stopped here, before words[0] is read.
    if (words.empty()) return UsageFailure(Tr("no command given"));
    const Command* command = FindCommandNamed(words[0]);
    if (!command) return UnknownCommand(words[0]);
    // The command's name is dropped, since RunCommand expects only what follows it: "diff A.krn
    // B.krn" hands over the two files.
    return RunCommand(*command, {words.begin() + 1, words.end()});
}

}  // namespace

// Every word the program writes to stdout goes through the C library's buffer,
// whose error flag keeps any failed write until this one check at the end. A
// command that was interrupted has undone what it must when it returns.
int RunCommandLine(const std::vector<std::string>& words) {
    const int code = RunWords(words);
    // Must follow RunWords, whose return has run the command's destructors, and precede the output
    // check: an interrupted program ends by its signal, not with an exit code.
    EndIfInterrupted();
    return WithOutputChecked(code);
}

}  // namespace kbln::ctl
