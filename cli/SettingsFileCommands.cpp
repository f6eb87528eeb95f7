// The commands on settings files: show (as text or JSON) and diff.

#include <cstdio>
#include <map>

#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/FieldText.h"
#include "cli/SettingsFileRead.h"
#include "settings/FieldTable.h"
#include "settings/Layout.h"

namespace kbln::ctl {

namespace {

std::vector<Leaf> AllLeaves(const SettingsImage& image) {
    std::vector<Leaf> leaves;
    for (const SettingsField& field : SettingsFields()) {
        const auto more = FieldLeaves(field, DecodeField(image, field));
        leaves.insert(leaves.end(), more.begin(), more.end());
    }
    return leaves;
}

void PrintJson(const SettingsImage& image) {
    JsonWriter json;
    json.BeginObject();
    for (const SettingsField& field : SettingsFields()) {
        json.Key(field.name);
        WriteJson(json, DecodeField(image, field));
    }
    json.EndObject();
    std::printf("%s\n", json.Text().c_str());
}

}  // namespace

int ShowCommand(const Args& args) {
    SettingsImage image;
    if (!LoadSettings(args.files[0], image)) return ExitFailed;
    if (args.json) {
        PrintJson(image);
        return ExitOk;
    }
    for (const SettingsField& field : SettingsFields())
        for (const std::string& line : FieldLines(field, DecodeField(image, field))) std::printf("%s\n", line.c_str());
    return ExitOk;
}

int DiffCommand(const Args& args) {
    SettingsImage a, b;
    if (!LoadSettings(args.files[0], a) || !LoadSettings(args.files[1], b)) return ExitTrouble;
    const std::vector<Leaf> left = AllLeaves(a), right = AllLeaves(b);
    const std::map<std::string, std::string> rightByPath(right.begin(), right.end());
    const std::map<std::string, std::string> leftByPath(left.begin(), left.end());
    bool differ = false;
    auto report = [&](const std::string& path, const std::string& from, const std::string& to) {
        std::printf("%s: %s -> %s\n", path.c_str(), from.c_str(), to.c_str());
        differ = true;
    };
    for (const auto& [path, text] : left) {
        const auto other = rightByPath.find(path);
        if (other == rightByPath.end()) report(path, text, "(none)");
        else if (other->second != text) report(path, text, other->second);
    }
    // Capacity table rows that only the second file has.
    for (const auto& [path, text] : right)
        if (!leftByPath.count(path)) report(path, "(none)", text);
    return differ ? ExitDifferent : ExitOk;
}

}  // namespace kbln::ctl
