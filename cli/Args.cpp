// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Args.h"

#include <cerrno>
#include <cstdlib>

#include "cli/Messages.h"

namespace kbln::ctl {

namespace {

constexpr long kHighestPort = 255;

// The cast to int loses nothing as long as callers pass bounds that fit an int, as the option
// table does. Leading blanks and a plus sign pass, since strtol accepts them.
int Whole(const std::string& option, const std::string& text, long low, long high) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old error would refuse a good
    // number.
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // For "12x" strtol stops at the x, so *end is not zero. Empty text leaves *end at the
    // terminator and needs its own test.
    if (text.empty() || *end || errno || value < low || value > high)
        throw UsageError(Format(Tr("{1} needs a whole number from {2} to {3}, not '{4}'"), option, low, high, text));
    return static_cast<int>(value);
}

// Splits "--port=3" into name and value; "--port" alone has no value yet.
std::pair<std::string, std::optional<std::string>> Split(const std::string& word) {
    // Only the first '=' splits: "--settings=a=b.krn" gives the value "a=b.krn", and "--port="
    // gives an empty value, which is not a missing one.
    const auto equals = word.find('=');
    if (equals == std::string::npos) return {word, std::nullopt};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

// Every option a command may take: whether a value follows it, and where
// its value goes.
struct Option {
    const char* name;
    bool takesValue;
    void (*store)(Args& args, const std::string& value);
};

constexpr Option kOptions[] = {
    {"--port", true, [](Args& a, const std::string& v) { a.port = Whole("--port", v, 1, kHighestPort); }},
    {"--count", true, [](Args& a, const std::string& v) { a.count = Whole("--count", v, 1, 1000000000); }},
    {"--verify", false, [](Args& a, const std::string&) { a.verify = true; }},
    {"--force", false, [](Args& a, const std::string&) { a.force = true; }},
    {"--json", false, [](Args& a, const std::string&) { a.json = true; }},
    {"--dump", true, [](Args& a, const std::string& v) { a.dump = v; }},
    {"-o", true, [](Args& a, const std::string& v) { a.output = v; }},
    {"--csv-locale", true, [](Args& a, const std::string& v) { a.csvLocale = v; }},
    {"--settings", true, [](Args& a, const std::string& v) { a.settings = v; }},
};

const Option* OptionNamed(const std::string& name) {
    for (const Option& option : kOptions)
        if (name == option.name) return &option;
    return nullptr;
}

}  // namespace

Args ParseArgs(const std::vector<std::string>& words, const ArgSpec& spec) {
    Args args;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // An empty word and a lone "-" count as files.
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            args.files.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        auto [name, value] = Split(word);
        // An option from the table that this command does not list in its spec is refused as
        // unknown too.
        const Option* option = spec.options.count(name) ? OptionNamed(name) : nullptr;
        if (!option) throw UsageError(Format(Tr("unknown option '{1}'"), word));
        if (!option->takesValue && value) throw UsageError(Format(Tr("{1} takes no value"), name));
        if (option->takesValue && !value) {
            if (i + 1 >= words.size()) throw UsageError(Format(Tr("{1} needs a value"), name));
            // The next word is the value whatever it looks like, even "--json" or "--"; the
            // increment keeps it from being parsed again.
            value = words[++i];
        }
        // A repeated option overwrites the earlier value, so the last one wins. A flag gets an
        // empty string, which its function ignores.
        option->store(args, value.value_or(""));
    }
    // Files and options may be mixed in any order, so the count is known only after the last word.
    if (args.files.size() != spec.files)
        throw UsageError(spec.files == 0 ? Tr("this command takes no file")
                                         : Format(TrN("this command takes {1} file", "this command takes {1} files",
                                                      spec.files),
                                                  spec.files));
    return args;
}

}  // namespace kbln::ctl
