// SPDX-License-Identifier: GPL-3.0-or-later
// check: a settings file judged by the rules of the windows and of the live
// computation before it goes into a crane.

#include <string>

#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/Messages.h"
#include "report/Json.h"
#include "cli/SettingsFileRead.h"
#include "cli/SettingsRules.h"
#include "cli/TextWrap.h"
#include "report/NumberText.h"
#include "settings/WriteJournal.h"

namespace kbln::ctl {

namespace {

constexpr const char* kCheckUsage = TrLater(
    "usage: kbln04ctl check [--json] FILE.krn\n"
    "\n"
    "Judges a settings file before it goes into a crane's recorder: every rule\n"
    "below, one line per finding with its field, address and value, what is wrong\n"
    "and the rule, then the verdict. Exit codes: 0 nothing wrong, 1 something\n"
    "wrong, 2 bad usage or a file that cannot be read.\n"
    "  --json    one JSON object: file, verdict (\"sound\" or \"faulty\"), rules\n"
    "            (how many were applied) and findings (rule, field, address,\n"
    "            value, problem)\n"
    "\n"
    "The rules, and where each comes from:\n");

constexpr std::size_t kWidth = 79;

// In Russian a finding says what is wrong in the rule's own words, those of
// the windowed program's write question; the problem's English figures would
// mix two languages in one line.
void PrintFinding(const Finding& f) {
    const std::string at = f.address ? Format(Tr(" at {1}"), *f.address) : "";
    const std::string& what = InRussian() ? f.wording : f.problem;
    Printf("%s%s = %s: %s (%s)\n", f.field.c_str(), at.c_str(), f.value.c_str(), what.c_str(), f.rule.c_str());
}

void PrintVerdict(std::size_t findings) {
    const std::size_t rules = SettingsRules().size();
    if (findings == 0)
        Print(Format(Tr("verdict: sound, all {1} rules kept\n"), rules));
    else
        Print(Format(TrN("verdict: faulty, {1} finding: not fit to go into a crane\n",
                         "verdict: faulty, {1} findings: not fit to go into a crane\n", findings),
                     findings));
}

void PrintJson(const std::string& path, const std::vector<Finding>& findings) {
    JsonWriter json;
    json.BeginObject().Key("file").String(path);
    json.Key("verdict").String(findings.empty() ? "sound" : "faulty");
    json.Key("rules").Number(std::to_string(SettingsRules().size()));
    json.Key("findings").BeginArray();
    for (const Finding& f : findings) {
        json.BeginObject().Key("rule").String(f.rule).Key("field").String(f.field).Key("address");
        if (f.address) json.Number(std::to_string(*f.address));
        else json.Null();
        json.Key("value").String(f.value).Key("problem").String(f.problem).EndObject();
    }
    json.EndArray().EndObject();
    Print(json.Text() + "\n");
}

// A file saved from a recorder whose settings write was cut off, as this
// computer's journal of writes tells.
Finding CutOffFinding(const SettingsImage& image, std::size_t at) {
    const auto address = static_cast<std::uint16_t>(at);
    return {.rule = "settings write cut off",
            .field = "file",
            .address = address,
            .value = report::HexByte(image.Bytes()[at]),
            .problem = "holds what a settings write that was cut off here left in the recorder: the settings being "
                       "written below this address and others from it on, which do not fit together",
            .wording = "запись установок была прервана здесь: до этого адреса записывавшиеся установки, дальше другие, "
                       "и вместе они не согласованы"};
}

}  // namespace

void PrintCheckHelp() {
    Print(Tr(kCheckUsage));
    for (const SettingsRule& rule : SettingsRules()) {
        Printf("\n  %s\n", rule.name);
        Print(Wrapped(rule.demand, 4, kWidth));
        Print(Wrapped(std::string("from: ") + rule.origin, 4, kWidth));
    }
}

int CheckCommand(const Args& args) {
    const std::string& path = args.files[0];
    std::vector<std::uint8_t> bytes;
    // A file that cannot be read is not judged: 1 says "faulty".
    if (!ReadSettingsBytes(path, bytes)) return ExitTrouble;
    const SettingsImage image = ImageOf(bytes);
    std::vector<Finding> findings = CheckSettings(image, bytes.size());
    if (const auto cut = WriteCutOffAt(image, bytes.size())) findings.insert(findings.begin(), CutOffFinding(image, *cut));
    if (args.json) {
        PrintJson(path, findings);
    } else {
        for (const Finding& f : findings) PrintFinding(f);
        PrintVerdict(findings.size());
    }
    return findings.empty() ? ExitOk : ExitFaulty;
}

}  // namespace kbln::ctl
