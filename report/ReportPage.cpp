// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ReportPage.h"

#include <algorithm>

#include "report/Html.h"
#include "report/NumberText.h"
#include "report/ReportSections.h"
#include "report/SettingsRules.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"

namespace kbln::report {

namespace {

namespace A = SettingsAddr;

// For the screen and for A4 paper: the page is 186 mm wide, two pictures a
// row; a section, a table or a picture is not split between two sheets.
constexpr const char* kStyle = R"(
@page { size: A4; margin: 12mm 12mm 14mm 12mm; }
html { background: #eee; }
body { font: 9.5pt/1.35 "DejaVu Sans", "Liberation Sans", Arial, sans-serif; color: #111; background: #fff;
       width: 186mm; margin: 8mm auto; padding: 6mm 8mm; box-sizing: border-box; }
@media print { html { background: none; } body { width: auto; margin: 0; padding: 0; } }
h1 { font-size: 15pt; margin: 0 0 2mm; }
h2 { font-size: 12pt; margin: 5mm 0 2mm; border-bottom: 1px solid #777; break-after: avoid; }
h3 { font-size: 10pt; margin: 3mm 0 1.5mm; break-after: avoid; }
table { border-collapse: collapse; margin: 1mm 0 2mm; break-inside: avoid; }
th, td { border: 1px solid #aaa; padding: 0.6mm 1.8mm; vertical-align: top; }
th { background: #f0f0f0; font-weight: 600; }
table.num td { text-align: right; font-variant-numeric: tabular-nums; }
table.num td:first-child { text-align: left; }
table.log { font-size: 8.5pt; }
table.log td:last-child { text-align: left; }
table.pairs td:first-child { color: #333; width: 95mm; }
figure { margin: 1mm 0 2mm; break-inside: avoid; display: table; }
figcaption { font-size: 8pt; color: #444; display: table-caption; caption-side: bottom; }
svg { display: block; max-width: 100%; height: auto; font-family: "DejaVu Sans", Arial, sans-serif; }
.pair { display: flex; flex-wrap: wrap; gap: 2mm 6mm; align-items: flex-start; }
.calibration, .matrix, .keep { break-inside: avoid; }
.calibration, .matrix { width: 87mm; }
.capacity-text { font-family: "DejaVu Sans Mono", monospace; border: 1px solid #aaa; padding: 1.5mm 3mm;
                 display: inline-block; white-space: nowrap; }
.swatch { display: inline-block; width: 4mm; height: 2.5mm; print-color-adjust: exact; -webkit-print-color-adjust: exact; }
.note { color: #7a4b00; }
.findings { color: #a00000; }
)";

// The summary for the header's table. Without findings it names the number of rules instead, so
// the line still tells how much was checked.
std::string CheckLine(const std::vector<Finding>& findings) {
    if (findings.empty())
        return "замечаний нет (правил: " + std::to_string(SettingsRules().size()) + ")";
    return "замечаний: " + std::to_string(findings.size()) + " (подробно — kbln04ctl check)";
}

// Gives an empty string rather than a table of headings alone, so that Header can append the
// result without asking whether there were findings.
std::string FindingsTable(const std::vector<Finding>& findings) {
    if (findings.empty()) return {};
    HtmlTable t("class=\"findings\" id=\"findings\"");
    t.Head({"Поле", "Адрес", "Значение", "Правило"});
    // A finding need not belong to one address; its address cell then stays blank.
    for (const Finding& f : findings)
        t.Row({f.field, f.address ? std::to_string(*f.address) : "", WithDecimalComma(f.value), f.rule});
    return t.Text();
}

std::string Header(const ReportInput& in) {
    // The rules run once, and both the summary line and the table below it come from this one
    // list, so their counts agree.
    const std::vector<Finding> findings = CheckSettings(in.settings, in.settingsLength);
    HtmlTable t("class=\"pairs\" id=\"files\"");
    t.Row({"Файл установок", in.settingsName});
    // The dump is empty when it has no name, so nothing may be read from it outside this branch.
    if (in.dumpName) {
        t.Row({"Дамп накопителя", *in.dumpName});
        ClockRecord stamp;
        // Copies exactly as many bytes as a clock record holds. The dump must therefore reach at
        // least to the end of the stamp.
        std::copy_n(in.dump.begin() + StorageAddr::ReadoutStamp, stamp.size(), stamp.begin());
        const auto read = DecodeClockRecord(stamp);
        // A stamp that does not decode leaves the cell blank; the row itself stays, so the reader
        // sees that the time is unknown.
        t.Row({"Данные накопителя считаны", read ? FormatDateTime(*read) : ""});
    }
    t.Row({"Протокол составлен", FormatDateTime(in.made)});
    t.Row({"Проверка установок", CheckLine(findings)});
    return "<h1>Протокол настройки регистратора КБ-ЛН-04</h1>\n" + t.Text() + FindingsTable(findings);
}

// The service information comes from the dump, the capacity text from the settings file. Without a
// dump a note takes the place of the first, worded by the caller through howToAddADump, and the
// second still follows.
std::string CraneSection(const ReportInput& in) {
    std::string out = Heading("Кран и обслуживание");
    if (in.dumpName)
        out += ServiceSection(in.dump);
    else
        out += "<p class=\"note\">Служебная информация хранится в накопителе регистратора; чтобы она вошла в протокол, " +
               Html(in.howToAddADump) + ".</p>\n";
    // The settings hold this text in Windows-1251 while the page declares UTF-8, so it is
    // converted before it goes into the markup.
    const std::string text = Cp1251ToUtf8(in.settings.GetString(A::CapacityText, A::CapacityTextMax));
    out += "<h3>Текст таблицы грузоподъемности</h3>\n<div class=\"capacity-text\" id=\"capacity-text\">" +
           HtmlLines(text) + "</div>\n";
    return out;
}

}  // namespace

// Joins the sections in reading order: header, crane, boom, sensors, calibration, load and
// capacity from the settings, then registration and log from the dump. The caller must fill
// dumpName and dump together, as the name alone decides whether the dump is read.
std::string ReportPage(const ReportInput& in) {
    std::string body = Header(in) + CraneSection(in) + BoomSection(in.settings) + SensorsSection(in.settings) +
                       CalibrationSection(in.settings) + LoadSection(in.settings) + CapacitySection(in.settings);
    // The log needs the settings too: they tell whether an azimuth sensor is fitted and supply
    // channel names that the dump lacks.
    if (in.dumpName) body += RegistrationSection(in.dump) + LogSection(in.dump, in.settings);
    // The title holds a file name, which may contain characters that are markup in HTML, so it
    // passes through Html. The body is finished markup and is joined as it is.
    return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
           Html("Протокол настройки КБ-ЛН-04: " + in.settingsName) + "</title>\n<style>" + kStyle +
           "</style>\n</head>\n<body>\n<main>\n" + body + "</main>\n</body>\n</html>\n";
}

}  // namespace kbln::report
