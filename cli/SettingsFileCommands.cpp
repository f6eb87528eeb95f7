// The commands on settings files: show (as text or JSON) and diff.

#include <algorithm>
#include <map>

#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/FieldText.h"
#include "cli/Messages.h"
#include "cli/SettingsFileRead.h"
#include "settings/FieldTable.h"
#include "settings/Layout.h"

namespace kbln::ctl {

namespace {

// Flattens an image into pairs of path and text, in the order of the field table, which is also
// the order in which DiffCommand reports.
std::vector<Leaf> AllLeaves(const SettingsImage& image) {
    std::vector<Leaf> leaves;
    for (const SettingsField& field : SettingsFields()) {
        const auto more = FieldLeaves(field, DecodeField(image, field));
        leaves.insert(leaves.end(), more.begin(), more.end());
    }
    return leaves;
}

// The whole object is built before anything is printed, with one key for each field in table
// order.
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

// The bytes that the named fields show: each field's own, and of the
// capacity table the rows that either file counts, as the leaves hold them.
std::vector<bool> NamedBytes(const SettingsImage& a, const SettingsImage& b) {
    std::vector<bool> named(SettingsImage::Size, false);
    for (const SettingsField& field : SettingsFields()) {
        std::size_t size = FieldSize(field);
        if (field.type == FieldType::CapacityTable) {
            // The larger of the two row counts is used, so a row that only one file counts is
            // still named: counts 3 and 5 mark 5 rows, and bytes in later rows fall to the unnamed
            // differences. The cap at field.count keeps an oversized count byte from marking bytes
            // beyond the table.
            const int counted = std::max(a.GetByte(SettingsAddr::CapacityRowCount), b.GetByte(SettingsAddr::CapacityRowCount));
            size = SettingsAddr::CapacityRowSize * static_cast<std::size_t>(std::min(counted, field.count));
        }
        std::fill_n(named.begin() + field.address, size, true);
    }
    return named;
}

// Bytes that no field shows still go into the recorder with the rest.
std::size_t UnnamedDifferences(const SettingsImage& a, const SettingsImage& b) {
    const std::vector<bool> named = NamedBytes(a, b);
    std::size_t count = 0;
    for (std::size_t i = 0; i < SettingsImage::Size; ++i)
        if (!named[i] && a.Bytes()[i] != b.Bytes()[i]) ++count;
    return count;
}

}  // namespace

int ShowCommand(const Args& args) {
    SettingsImage image;
    // A file of unusual length still loads with a warning, so what is shown for bytes it lacks is
    // decoded from zeros.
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
    // Failure to load has an exit code of its own, apart from the one for files that differ. The
    // second file is not read if the first fails.
    SettingsImage a, b;
    if (!LoadSettings(args.files[0], a) || !LoadSettings(args.files[1], b)) return ExitTrouble;
    const std::vector<Leaf> left = AllLeaves(a), right = AllLeaves(b);
    // The maps serve only to look up a path in the other file; the vectors are what is walked, so
    // the output keeps the field table's order instead of the maps' alphabetical one.
    const std::map<std::string, std::string> rightByPath(right.begin(), right.end());
    const std::map<std::string, std::string> leftByPath(left.begin(), left.end());
    bool differ = false;
    // Printing a difference and setting the flag are tied together here, so no reported line can
    // go with an exit code of ExitOk.
    auto report = [&](const std::string& path, const std::string& from, const std::string& to) {
        Printf("%s: %s -> %s\n", path.c_str(), from.c_str(), to.c_str());
        differ = true;
    };
    for (const auto& [path, text] : left) {
        const auto other = rightByPath.find(path);
        // A path can be absent from the second file when the first counts more capacity rows; the
        // loop over `right` below covers the opposite case.
        if (other == rightByPath.end()) report(path, text, "(none)");
        else if (other->second != text) report(path, text, other->second);
    }
    // Capacity table rows that only the second file has.
    for (const auto& [path, text] : right)
        if (!leftByPath.count(path)) report(path, "(none)", text);
    // These bytes have no path to print, so only their number is given, but they make the files
    // different even when all the leaves agree.
    if (const std::size_t unnamed = UnnamedDifferences(a, b); unnamed > 0) {
        Print(Format(TrN("{1} byte differs outside the named fields\n", "{1} bytes differ outside the named fields\n",
                         unnamed),
                     unnamed));
        differ = true;
    }
    return differ ? ExitDifferent : ExitOk;
}

}  // namespace kbln::ctl
