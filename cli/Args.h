// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of one command: its positional arguments and the options
// it accepts. Anything else is a usage error (exit code 2).

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace kbln::ctl {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Args {
    std::vector<std::string> files;
    std::optional<int> port;   // --port N
    std::optional<int> count;  // --count N
    bool verify = false;       // --verify
    bool force = false;        // --force
    bool json = false;         // --json
    std::optional<std::string> dump;    // --dump FILE.nkp
    std::optional<std::string> output;  // -o FILE
    std::optional<std::string> csvLocale;  // --csv-locale ru
    std::optional<std::string> settings;   // --settings FILE.krn
};

// What a command takes: `files` positional arguments exactly, and these of
// "--port", "--count", "--verify", "--force", "--json", "--dump", "-o",
// "--csv-locale", "--settings".
struct ArgSpec {
    std::size_t files = 0;
    std::set<std::string> options;
};

// Parses `words` (the words after the command name); "--" ends the options.
Args ParseArgs(const std::vector<std::string>& words, const ArgSpec& spec);

}  // namespace kbln::ctl
