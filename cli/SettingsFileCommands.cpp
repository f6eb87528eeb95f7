// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on settings files: show (as text or JSON) and diff.

#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/FieldText.h"
#include "cli/Messages.h"
#include "cli/SettingsFileRead.h"
#include "report/SettingsChanges.h"
#include "settings/FieldTable.h"

namespace kbln::ctl {

namespace {

// Prints one settings file as JSON or text, or compares two. Both forms of show walk the same
// field table and decode from the loaded image, so they cover the same fields in the same order.
// The comparison works on whole images and answers through its exit code as well as its output.
void PrintJson(const SettingsImage& image) {
    JsonWriter json;
    json.BeginObject();
    for (const SettingsField& field : SettingsFields()) {
        json.Key(field.name);
        WriteJson(json, DecodeField(image, field));
    }
    json.EndObject();
    Print(json.Text() + "\n");
}

}  // namespace

int ShowCommand(const Args& args) {
    SettingsImage image;
    // Length warnings go to stderr, so the JSON on stdout stays parseable even for a file of
    // unusual length.
    if (!LoadSettings(args.files[0], image)) return ExitFailed;
    if (args.json) {
        PrintJson(image);
        return ExitOk;
    }
    for (const SettingsField& field : SettingsFields())
        for (const std::string& line : FieldLines(field, DecodeField(image, field))) Print(line + "\n");
    return ExitOk;
}

int DiffCommand(const Args& args) {
    SettingsImage a, b;
    // A file that cannot be read gives its own exit code, so a script can tell it from a
    // difference; the second file is not opened once the first has failed.
    if (!LoadSettings(args.files[0], a) || !LoadSettings(args.files[1], b)) return ExitTrouble;
    const auto shown = [](const std::optional<FieldValue>& value) { return value ? ValueText(*value) : "(none)"; };
    const std::vector<report::SettingsChange> changes = report::SettingsChanges(a, b);
    for (const report::SettingsChange& change : changes)
        Printf("%s: %s -> %s\n", change.path.c_str(), shown(change.before).c_str(), shown(change.after).c_str());
    // Files can agree in every named field and still differ in other bytes, so both counts must be
    // zero for ExitOk.
    const std::size_t unnamed = report::UnnamedDifferences(a, b);
    if (unnamed > 0)
        Print(Format(TrN("{1} byte differs outside the named fields\n", "{1} bytes differ outside the named fields\n",
                         unnamed),
                     unnamed));
    return changes.empty() && unnamed == 0 ? ExitOk : ExitDifferent;
}

}  // namespace kbln::ctl
