#include "cli/Args.h"

#include <cerrno>
#include <cstdlib>

#include "cli/Messages.h"

namespace kbln::ctl {

namespace {

constexpr long kHighestPort = 255;

int Whole(const std::string& option, const std::string& text, long low, long high) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || errno || value < low || value > high)
        throw UsageError(Format(Tr("{1} needs a whole number from {2} to {3}, not '{4}'"), option, low, high, text));
    return static_cast<int>(value);
}

// Splits "--port=3" into name and value; "--port" alone has no value yet.
std::pair<std::string, std::optional<std::string>> Split(const std::string& word) {
    const auto equals = word.find('=');
    if (equals == std::string::npos) return {word, std::nullopt};
    return {word.substr(0, equals), word.substr(equals + 1)};
}

}  // namespace

Args ParseArgs(const std::vector<std::string>& words, const ArgSpec& spec) {
    Args args;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (optionsEnded || word.size() < 2 || word[0] != '-') {
            args.files.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        auto [name, value] = Split(word);
        if (!spec.options.count(name)) throw UsageError(Format(Tr("unknown option '{1}'"), word));
        const bool takesValue = name == "--port" || name == "--count" || name == "--dump" || name == "-o" ||
                                name == "--csv-locale" || name == "--settings";
        if (!takesValue && value) throw UsageError(Format(Tr("{1} takes no value"), name));
        if (takesValue && !value) {
            if (i + 1 >= words.size()) throw UsageError(Format(Tr("{1} needs a value"), name));
            value = words[++i];
        }
        if (name == "--port") args.port = Whole(name, *value, 1, kHighestPort);
        else if (name == "--count") args.count = Whole(name, *value, 1, 1000000000);
        else if (name == "--verify") args.verify = true;
        else if (name == "--force") args.force = true;
        else if (name == "--dump") args.dump = *value;
        else if (name == "-o") args.output = *value;
        else if (name == "--csv-locale") args.csvLocale = *value;
        else if (name == "--settings") args.settings = *value;
        else args.json = true;
    }
    if (args.files.size() != spec.files)
        throw UsageError(spec.files == 0 ? Tr("this command takes no file")
                                         : Format(TrN("this command takes {1} file", "this command takes {1} files",
                                                      spec.files),
                                                  spec.files));
    return args;
}

}  // namespace kbln::ctl
