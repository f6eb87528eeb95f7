// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kbln04ctl's command line: the commands, their options, and the exit code of
// each way a command can end.

#include <string>
#include <vector>

#include "cli/Args.h"

namespace kbln::ctl {

struct Command {
    const char* name;
    const char* usage;  // its lines in the program's usage
    ArgSpec spec;
    int (*run)(const Args&);
    bool talksToRecorder;
    int failureCode;  // the exit code of a failure that escapes the command
    void (*printHelp)() = nullptr;  // the command's own --help, beyond the program's
};

const Command* FindCommandNamed(const std::string& name);

// Parses `words` (the words after the command name) and runs the command. A
// usage error exits 2; any other failure that escapes the command is said on
// stderr and exits with the command's failure code.
int RunCommand(const Command& command, const std::vector<std::string>& words);

// The whole command line, without the program's name.
int RunCommandLine(const std::vector<std::string>& words);

}  // namespace kbln::ctl
