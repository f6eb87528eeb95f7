// SPDX-License-Identifier: GPL-3.0-or-later
// The protocol's page: its sections laid out on A4 sheets, each sheet under
// a running head with the document's number, the crane and "Лист N из M".

#include "report/Protocol.h"

#include <cstdio>

#include "report/Html.h"
#include "report/Json.h"
#include "report/NumberText.h"
#include "report/ProtocolVerdict.h"
#include "report/ReportSections.h"
#include "report/SettingsChanges.h"
#include "report/Sheets.h"
#include "settings/Layout.h"

namespace kbln::report {

namespace {

// A sheet of A4 with margins of 10 mm, 20 mm on the left for binding; the
// running head takes 11 mm, and 10 mm are left to spare under the estimates.
constexpr double kContentMm = 180, kFlowMm = 297 - 20 - 11 - 10;

// The text styles serve twice: Font writes them into the page's CSS, and the sections multiply
// their line height by TextLines to estimate how tall a block will be. Changing a number here
// moves both together, while a size written straight into Style does not reach the estimates.
constexpr TextStyle kBody{9, 4.4};
constexpr TextStyle kSmall{7.5, 3.4};
// The last three lengths have to keep up with the table rules that Style spells out by hand: two
// side paddings of 1.2 mm and a 0.25 mm border make 2.65, the same downwards with 0.6 mm makes
// 1.45, and the margins of 1 and 2 mm make 3.
constexpr TableLook kData{{7.5, 3.4, true}, {8.5, 3.9}, 2.7, 1.6, 3};
// Only the body differs from kData, to fit the fourteen columns of the verification table. The
// head must stay equal to kData's, because Style sets one th rule for all tables from kData.head.
constexpr TableLook kNarrow{{7.5, 3.4, true}, {8, 3.6}, 2.7, 1.6, 3};
// A heading's line, margins and rule, its top margin not taken into the one above it.
constexpr double kHeadingMm = 5.5 + 3.5 + 1.5 + 0.3;

// CSS takes only a point as the decimal separator, so lengths go through FixedText and never
// through FixedWithComma: 62 gives "62.00mm".
std::string Mm(double mm) { return FixedText(mm, 2) + "mm"; }
// One decimal is kept, so a font size finer than a tenth of a point would be rounded in the page
// but not in the estimates.
std::string Pt(double pt) { return FixedText(pt, 1) + "pt"; }

std::string Font(const TextStyle& style) { return "font-size: " + Pt(style.fontPt) + "; line-height: " + Mm(style.lineMm) + ";"; }

// Column widths for the cells of a kind of table, set on its first row.
std::string ColumnStyle(const std::string& table, const std::vector<double>& columnsMm) {
    std::string css;
    for (std::size_t k = 0; k < columnsMm.size(); ++k) {
        // nth-child counts from 1, hence k + 1. Both th and td are named because a table without a
        // head has data cells in its first row, and under table-layout: fixed that row settles the
        // widths. The first pair column gives "table.pairs th:nth-child(1), table.pairs
        // td:nth-child(1) { width: 62.00mm; }".
        const std::string child = ":nth-child(" + std::to_string(k + 1) + ")";
        css += "table." + table + " th" + child + ", table." + table + " td" + child + " { width: " + Mm(columnsMm[k]) + "; }\n";
    }
    return css;
}

// Each of these lists adds up to 180 mm, the table width in Style and kContentMm: 62 + 118, 58 +
// 16 + 53 + 53, 3 * 60. The same lists go to the CSS through ColumnStyle and to the height
// estimates through Table, so a column is changed here and nowhere else.
const std::vector<double> kPairColumns{62, 118};
const std::vector<double> kChangeColumns{58, 16, 53, 53};
const std::vector<double> kThirdColumns{60, 60, 60};
// One width for each cell that RowCells returns and each heading in VerificationSection, in the
// same order; the fourteen still add up to 180.
const std::vector<double> kRowColumns{8, 17, 13, 11, 13, 14, 10, 13, 13, 14, 13, 13, 15, 13};

// The heights passed to the flow are computed from these rules, so a margin, line height or
// padding changed here must be changed in the matching estimate too. A sheet is exactly 297 mm
// high and hides what overflows: content that outgrows its estimate first uses up the spare room
// at the bottom, and beyond the sheet's edge it is cut off. The last sheet asks for no page break,
// which would otherwise add an empty page in print.
std::string Style() {
    return "@page { size: A4 portrait; margin: 0; }\n"
           "* { box-sizing: border-box; }\n"
           "html { background: #d8d8d8; }\n"
           "body { margin: 0; font-family: \"DejaVu Sans\", \"Liberation Sans\", Arial, sans-serif; color: #111; " +
           Font(kBody) +
           " }\n"
           ".sheet { width: 210mm; height: 297mm; padding: 10mm 10mm 10mm 20mm; margin: 8mm auto; background: #fff; "
           "overflow: hidden; break-after: page; box-shadow: 0 0 2mm #888; }\n"
           ".sheet:last-child { break-after: auto; }\n"
           "@media print { html { background: none; } .sheet { margin: 0; box-shadow: none; } }\n"
           ".running { display: flex; justify-content: space-between; align-items: flex-end; gap: 6mm; height: 7mm; "
           "margin-bottom: 4mm; border-bottom: 0.3mm solid #444; color: #333; " + Font({8, 3.5}) + " }\n"
           ".sheet-number { white-space: nowrap; }\n"
           "h1 { font-size: 14pt; line-height: 6.5mm; margin: 0 0 1mm; }\n"
           "h2 { font-size: 11pt; line-height: 5.5mm; margin: 3.5mm 0 1.5mm; border-bottom: 0.3mm solid #777; }\n"
           "h3 { font-size: 9pt; line-height: 4.4mm; margin: 1mm 0; }\n"
           "p { margin: 0 0 1.5mm; }\n"
           ".legend, figcaption { color: #333; " + Font(kSmall) + " }\n"
           "table { border-collapse: collapse; table-layout: fixed; width: 180mm; margin: 1mm 0 2mm; }\n"
           "th, td { border: 0.25mm solid #999; padding: 0.6mm 1.2mm; vertical-align: top; overflow-wrap: anywhere; "
           "text-align: left; }\n"
           "th { font-weight: bold; background: #eee; " + Font(kData.head) + " }\n"
           "td { " + Font(kData.body) + " }\n"
           "table.rows td { " + Font(kNarrow.body) + " }\n"
           "table.num td { text-align: right; font-variant-numeric: tabular-nums; }\n"
           "table.num td:first-child, table.rows td:last-child { text-align: left; }\n"
           "tr, figure, .keep { break-inside: avoid; }\n"
           ".pair { display: flex; gap: 4.5mm; align-items: flex-start; }\n"
           ".calibration { width: 57mm; }\n"
           ".calibration table { width: 57mm; margin: 0.5mm 0 1mm; }\n"
           ".calibration svg { display: block; width: 57mm; height: 38.6mm; }\n"
           "figure { margin: 0; }\n"
           ".note { color: #7a4b00; }\n"
           ".verdict { font-size: 12pt; line-height: 6mm; font-weight: bold; margin: 1mm 0 2mm; }\n"
           ".fit { color: #0b5d1e; } .unfit { color: #a00000; } .unfinished { color: #7a4b00; }\n"
           ".signatures { display: flex; gap: 8mm; align-items: flex-start; margin-top: 4mm; }\n"
           ".signers { flex: 1; }\n"
           ".signer { margin-bottom: 5mm; }\n"
           ".signature { display: flex; gap: 3mm; align-items: flex-end; height: 9mm; }\n"
           ".line { flex: 1; border-bottom: 0.3mm solid #111; }\n"
           ".hint { color: #555; " + Font({7, 3}) + " }\n"
           ".stamp { width: 36mm; height: 36mm; border: 0.3mm dashed #555; border-radius: 50%; display: flex; "
           "align-items: center; justify-content: center; color: #555; }\n" +
           ColumnStyle("pairs", kPairColumns) + ColumnStyle("changes", kChangeColumns) +
           ColumnStyle("thirds", kThirdColumns) + ColumnStyle("rows", kRowColumns);
}

// --- Texts ------------------------------------------------------------------------

std::string OrNotGiven(const std::string& text) { return text.empty() ? "не указано" : text; }

// With no make given, "Кран" stands in for it, so a serial number of 815 alone gives "Кран зав. №
// 815". The result is plain text; callers pass it through Html once, when they place it in the
// page.
std::string CraneName(const SessionInfo& info) {
    const std::string make = info.craneMake.empty() ? "Кран" : info.craneMake;
    return info.craneSerial.empty() ? make : make + " зав. № " + info.craneSerial;
}

std::string Clock(const DateTime& t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
    return text;
}

bool SameDay(const DateTime& a, const DateTime& b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

// A field with no value on one side of the comparison shows a dash, which keeps it apart from a
// zero or an empty text. Kinds without a case of their own are printed from the integer.
std::string Shown(const std::optional<FieldValue>& value) {
    if (!value) return "—";
    switch (value->kind) {
        case FieldValue::Kind::Number: return Number(value->number);
        case FieldValue::Kind::Switch: return YesNo(value->on);
        case FieldValue::Kind::Text: return QuotedText(value->text);
        default: return std::to_string(value->integer);
    }
}

// --- Pieces of the flow ---------------------------------------------------------------

void Paragraph(SheetFlow& flow, const std::string& text, const char* cls = nullptr, const TextStyle& style = kBody) {
    // The text is escaped here but the class goes in as it is, so cls must be a literal from
    // Style.
    const std::string open = cls ? std::string("<p class=\"") + cls + "\">" : "<p>";
    // Lines are counted on the plain text, since an escaped "&amp;" would measure as five
    // characters instead of one. The 1.5 is the paragraph's bottom margin: two body lines take 2 *
    // 4.4 + 1.5 = 10.3 mm. The style must match what the class sets: "legend" needs kSmall, while
    // "note" changes only the colour and keeps kBody.
    flow.Block(open + Html(text) + "</p>\n", TextLines(text, kContentMm, style) * style.lineMm + 1.5);
}

void Table(SheetFlow& flow, const std::string& cls, std::vector<std::string> head, std::vector<std::vector<std::string>> rows,
           const std::vector<double>& columns, const TableLook& look = kData, const std::string& continued = {}) {
    // The empty text and the 0 mean that nothing is repeated when the table carries on; they are
    // replaced below only if the caller gave a continuation line.
    SheetTable t{"class=\"" + cls + "\"", std::move(head), std::move(rows), columns, look, {}, 0};
    if (!continued.empty()) {
        t.continuedHtml = "<p class=\"legend\">" + Html(continued) + "</p>\n";
        // Room for a single small line and its margin, 3.4 + 1.5 = 4.9 mm, so the continuation
        // text must be short enough not to wrap.
        t.continuedMm = kSmall.lineMm + 1.5;
    }
    flow.Table(t);
}

// The head is left empty: the names stand in the first column, and the first row is already data.
void Pairs(SheetFlow& flow, std::vector<std::vector<std::string>> rows) { Table(flow, "pairs", {}, std::move(rows), kPairColumns); }

void Title(SheetFlow& flow, const ProtocolSession& s) {
    constexpr TextStyle kTitle{14, 6.5, true};
    const std::string title = "Протокол № " + DocumentNumber(s);
    const std::string subtitle = "юстировки и поверки ограничителя грузоподъёмности крана " + CraneName(s.info) +
                                 " с регистратором параметров КБ-ЛН-04";
    flow.Block("<h1>" + Html(title) + "</h1>\n<p>" + Html(subtitle) + "</p>\n",
               TextLines(title, kContentMm, kTitle) * kTitle.lineMm + 1 +
                   TextLines(subtitle, kContentMm, kBody) * kBody.lineMm + 1.5);
}

// A row is kept even when its field is empty, with "не указано" as its value, so the reader sees
// that something was not filled in.
void CraneSection(SheetFlow& flow, const SessionInfo& info) {
    flow.Heading(Heading("Кран и ограничитель"), kHeadingMm);
    Pairs(flow, {{"Кран", OrNotGiven(info.craneMake)},
                 {"Заводской номер крана", OrNotGiven(info.craneSerial)},
                 {"Регистрационный номер крана", OrNotGiven(info.craneRegNumber)},
                 {"Владелец крана", OrNotGiven(info.owner)},
                 {"Ограничитель грузоподъёмности", OrNotGiven(info.limiterType)},
                 {"Заводской номер ограничителя", OrNotGiven(info.limiterSerial)},
                 {"Регистратор параметров", "КБ-ЛН-04, версия программы " + OrNotGiven(info.firmware)}});
}

// `made` comes from the caller and no clock is read, so the same session and time give the same
// rows.
void ServiceSection(SheetFlow& flow, const SessionInfo& info, const DateTime& made) {
    flow.Heading(Heading("Юстировка"), kHeadingMm);
    Pairs(flow, {{"Организация, проводившая юстировку", OrNotGiven(info.serviceCompany)},
                 {"Номер разрешения организации", OrNotGiven(info.permitNumber)},
                 {"Инженер", OrNotGiven(info.engineer)},
                 {"Сеанс юстировки начат", FormatDateTime(info.started)},
                 {"Протокол составлен", FormatDateTime(made)}});
}

void SettingsSection(SheetFlow& flow, const ProtocolSession& s) {
    flow.Heading(Heading("Установки ограничителя"), kHeadingMm);
    std::vector<std::vector<std::string>> rows{
        {"Найденные в регистраторе до юстировки", s.found ? archive::kFound : "нет файла до.krn"},
        {"Записанные в регистратор", s.after ? std::string(archive::kAfter) + ", " + std::to_string(SettingsAddr::FileBytes) + " байт"
                                             : "в этом сеансе не записаны (нет файла после.krn)"}};
    // The hash belongs to после.krn and is empty without that file, so its row appears only
    // together with the file.
    if (s.after) rows.push_back({"SHA-256 файла после.krn", s.afterSha256});
    Pairs(flow, std::move(rows));
}

void InstrumentsSection(SheetFlow& flow, const Instruments& instruments) {
    flow.Heading(Heading("Эталонные средства измерений"), kHeadingMm);
    Pairs(flow, {{"Эталонный груз, свидетельство о поверке", OrNotGiven(instruments.loadCertificate)},
                 {"Рулетка, свидетельство о поверке", OrNotGiven(instruments.tapeCertificate)}});
}

void ChangesSection(SheetFlow& flow, const ProtocolSession& s) {
    flow.Heading(Heading("Изменения установок за сеанс"), kHeadingMm);
    // The two early returns come before anything else because the comparison below dereferences
    // both images. A missing после.krn is reported first: without it nothing was written, whether
    // or not до.krn is there.
    if (!s.after) return Paragraph(flow, "Установки в этом сеансе не записаны в регистратор (нет файла после.krn).", "note");
    if (!s.found)
        return Paragraph(flow, "Нет файла до.krn: установки, найденные в регистраторе, не сохранены, и что изменилось, не "
                               "известно.", "note");
    std::vector<std::vector<std::string>> rows;
    for (const SettingsChange& c : SettingsChanges(*s.found, *s.after))
        rows.push_back({c.path, std::to_string(c.address), Shown(c.before), Shown(c.after)});
    // Bytes outside the named fields are counted apart, so that "Изменений нет" is printed only
    // when neither a field nor any other byte differs. A session that changed only unnamed bytes
    // gets no table, just the sentence with their number.
    const std::size_t unnamed = UnnamedDifferences(*s.found, *s.after);
    if (rows.empty() && unnamed == 0) return Paragraph(flow, "Изменений нет.");
    // The rows are moved into the table, so they must not be read after this call; the last line
    // needs only the count.
    if (!rows.empty())
        Table(flow, "changes", {"Поле", "Адрес", "До юстировки (до.krn)", "После юстировки (после.krn)"}, std::move(rows),
              kChangeColumns, kData, "Изменения установок за сеанс (продолжение)");
    if (unnamed > 0) Paragraph(flow, "Байтов, отличающихся вне именованных полей: " + std::to_string(unnamed) + ".");
}

// The calibrations side by side under their heading, each with its own
// heading, table (a head of two lines at most), picture and caption (five
// lines at most), as the style above sets them.
constexpr double kCalibrationsMm = kHeadingMm + (kBody.lineMm + 2) + (2 * kData.head.lineMm + kData.paddingMm) +
                                   3 * (kData.body.lineMm + kData.paddingMm) + 1.5 + 38.6 + 5 * kSmall.lineMm + 3;

void CalibrationPoints(SheetFlow& flow, const ProtocolSession& s) {
    // CalibrationSection's block already has its heading, which kCalibrationsMm counts, so this
    // returns before the flow is given another. The height is the fixed worst case, not measured
    // from the content.
    if (s.after) return flow.Block(CalibrationSection(*s.after), kCalibrationsMm);
    flow.Heading(Heading("Юстировка датчиков"), kHeadingMm);
    Paragraph(flow, "Установки в этом сеансе не записаны: точки юстировки не показаны.", "note");
}

std::vector<std::string> RowCells(const VerificationRow& r, std::size_t n, const DateTime& started) {
    // A percentage of the rated capacity means nothing when that capacity is zero or negative, so
    // such a row shows a dash there; the error in tonnes is still printed.
    const bool rated = r.capacityT > 0;
    // The order of the cells is tied to the headings in VerificationSection and to kRowColumns. A
    // point taken on the day the session started shows only the clock; for a session begun at
    // 23:50, a point at 00:10 carries its full date.
    return {std::to_string(n + 1),
            SameDay(r.time, started) ? Clock(r.time) : FormatDateTime(r.time),
            FixedWithComma(r.lengthM, 2),
            FixedWithComma(r.angleDeg, 1),
            FixedWithComma(r.radiusM, 2),
            r.radiusMeasuredM ? FixedWithComma(*r.radiusMeasuredM, 2) : "—",
            FixedWithComma(r.azimuthDeg, 0),
            FixedWithComma(r.capacityT, 2),
            FixedWithComma(r.loadShownT, 2),
            FixedWithComma(r.loadReferenceT, 3),
            FixedWithComma(r.ErrorT(), 3),
            rated ? FixedWithComma(r.ErrorPctCapacity(), 2) : "—",
            FixedWithComma(r.tolerancePct, 2),
            r.Pass() ? "годен" : "не годен"};
}

// These symbols are the column headings of the verification table, so a heading renamed there has
// to be renamed here.
constexpr const char* kLegend =
    "L — длина стрелы; α — угол стрелы; R — вылет по указателю ограничителя; Rизм — вылет, измеренный рулеткой; "
    "φ — азимут; Q — номинальная грузоподъёмность на вылете R; Gп — масса груза по указателю ограничителя; "
    "Gэ — масса эталонного груза; Δ = Gп − Gэ — погрешность, в т и в % от Q; допуск — допустимая погрешность, % от Q.";

void VerificationSection(SheetFlow& flow, const ProtocolSession& s) {
    flow.Heading(Heading("Поверка грузами"), kHeadingMm);
    const auto& rows = s.verification.rows;
    // Without points the section ends with a note, and neither the legend nor an empty table is
    // laid out.
    if (rows.empty()) return Paragraph(flow, "Точек поверки нет.", "note");
    Paragraph(flow, kLegend, "legend", kSmall);
    std::vector<std::vector<std::string>> cells;
    for (std::size_t n = 0; n < rows.size(); ++n) cells.push_back(RowCells(rows[n], n, s.info.started));
    // Both classes are needed: "num" aligns the figures to the right, while "rows" brings the
    // narrower type of kNarrow and the widths of kRowColumns, and sets the last column, the result
    // in words, back to the left.
    Table(flow, "num rows",
          {"№", "Время", "L, м", "α, °", "R, м", "Rизм, м", "φ, °", "Q, т", "Gп, т", "Gэ, т", "Δ, т", "Δ, % Q", "Допуск, % Q",
           "Итог"},
          std::move(cells), kRowColumns, kNarrow, "Поверка грузами (продолжение)");
}

void VerdictSection(SheetFlow& flow, const ProtocolSession& s) {
    const VerdictFindings findings = JudgeVerification(s.verification, s.after);
    // Indexed by the verdict's numeric value, so the classes must stand in the order of the enum's
    // values and cover all of them.
    static const char* const kClasses[] = {"verdict fit", "verdict unfit", "verdict unfinished"};
    flow.Heading(Heading("Заключение"), kHeadingMm);
    // The 9 mm are the .verdict rule for one line: margins of 1 and 2 and a line of 6. A verdict
    // text long enough to wrap would need more.
    flow.Block("<p class=\"" + std::string(kClasses[static_cast<int>(findings.verdict)]) + "\" id=\"verdict\">" +
                   Html(VerdictText(findings.verdict)) + "</p>\n",
               9);
    // The table of thirds needs a working range; when the findings have none, the section goes
    // straight from the verdict to the reasons.
    if (findings.range) {
        std::vector<std::vector<std::string>> rows;
        const auto thirds = Thirds(*findings.range);
        for (int k = 0; k < 3; ++k)
            rows.push_back({std::to_string(k + 1) + "-я треть",
                            FixedWithComma(thirds[k].from, 2) + " — " + FixedWithComma(thirds[k].to, 2),
                            std::to_string(findings.pointsInThird[k])});
        Table(flow, "num thirds", {"Рабочий диапазон вылетов", "Вылеты, м", "Точек поверки"}, std::move(rows), kThirdColumns);
    }
    for (const std::string& reason : findings.reasons) Paragraph(flow, reason);
}

// The parts stacked here are what Signatures adds up for each signer: the role line, 9 mm for the
// signature, 3 for the hint, the date line and a 5 mm margin. A line added here must be added
// there.
std::string Signer(const std::string& role, const std::string& name) {
    return "<div class=\"signer\"><div>" + Html(role) + "</div>\n<div class=\"signature\"><span class=\"line\"></span><span>/ " +
           Html(name) + " /</span></div>\n<div class=\"hint\">подпись, расшифровка подписи</div>\n"
           "<div>Дата «____» ______________ 20____ г.</div></div>\n";
}

void Signatures(SheetFlow& flow, const SessionInfo& info) {
    const std::string owner = "Представитель владельца крана" + (info.owner.empty() ? "" : " (" + info.owner + ")");
    // The owner's name can make the role wrap, so its lines are measured. The width of 130 mm
    // stays a little under what the signers really have, 180 less the 36 mm stamp and the 8 mm
    // gap, or 136.
    const double ownerMm = TextLines(owner, 130, kBody) * kBody.lineMm;
    flow.Heading(Heading("Подписи"), kHeadingMm);
    // The formula counts one role line for both signers and then adds ownerMm in full, so the
    // owner's first line is counted twice and leaves some slack: 4 + 2 * 25.8 + 4.4 = 60 mm when
    // the owner fits on one line.
    flow.Block("<div class=\"signatures keep\"><div class=\"signers\">" +
                   Signer("Юстировку и поверку провёл инженер", OrNotGiven(info.engineer)) +
                   Signer(owner, "____________________") + "</div>\n<div class=\"stamp\">М.П.</div></div>\n",
               4 + 2 * (kBody.lineMm + 9 + 3 + kBody.lineMm + 5) + ownerMm);
}

// `content` is finished HTML and goes in unchanged, while `running` is plain text and is escaped
// here; n counts from 1.
std::string Sheet(const std::string& content, const std::string& running, std::size_t n, std::size_t count) {
    return "<section class=\"sheet\">\n<header class=\"running\"><span>" + Html(running) +
           "</span><span class=\"sheet-number\">Лист " + std::to_string(n) + " из " + std::to_string(count) +
           "</span></header>\n" + content + "</section>\n";
}

}  // namespace

std::string DocumentNumber(const ProtocolSession& session) {
    const SessionInfo& info = session.info;
    // The first serial number that is not empty wins. With no limiter number, a crane number 123
    // and the second session of 4 January 2027 give "123-20270104-2".
    const std::string serial = !info.limiterSerial.empty() ? info.limiterSerial
                               : !info.craneSerial.empty() ? info.craneSerial
                                                           : "б/н";
    char day[16];
    // The day is the one the session started, not the one the page is made, so making the protocol
    // again later gives the same number.
    std::snprintf(day, sizeof day, "%04d%02d%02d", info.started.year, info.started.month, info.started.day);
    return serial + "-" + day + "-" + std::to_string(session.ordinal);
}

// Every section appends to the one flow, so the order of these calls is the order on paper.
std::string ProtocolPage(const ProtocolSession& s, const DateTime& made) {
    SheetFlow flow(kFlowMm);
    Title(flow, s);
    CraneSection(flow, s.info);
    ServiceSection(flow, s.info, made);
    SettingsSection(flow, s);
    InstrumentsSection(flow, s.verification.instruments);
    ChangesSection(flow, s);
    CalibrationPoints(flow, s);
    VerificationSection(flow, s);
    VerdictSection(flow, s);
    Signatures(flow, s.info);

    const std::string running = "Протокол юстировки № " + DocumentNumber(s) + " · " + CraneName(s.info);
    // Taken only after the last section has been added: each sheet states the total, which is not
    // known until the whole content is laid out.
    const std::vector<std::string> sheets = flow.Sheets();
    std::string body;
    for (std::size_t n = 0; n < sheets.size(); ++n) body += Sheet(sheets[n], running, n + 1, sheets.size());
    // The style is written into the page itself, so the file needs nothing beside it. The running
    // line serves as the title too and is escaped separately for it.
    return "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Html(running) +
           "</title>\n<style>\n" + Style() + "</style>\n</head>\n<body>\n<main>\n" + body + "</main>\n</body>\n</html>\n";
}

}  // namespace kbln::report
