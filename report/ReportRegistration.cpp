// SPDX-License-Identifier: GPL-3.0-or-later
// The report's sections from a storage dump: the service information, the
// load histogram with the counters, and the last records of the log.

#include <algorithm>
#include <optional>

#include "report/Html.h"
#include "report/NumberText.h"
#include "report/ReportSections.h"
#include "report/Svg.h"
#include "link/ClockRecord.h"
#include "measure/FormatValue.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "settings/OperationLog.h"
#include "settings/RegistrationSummary.h"

namespace kbln::report {

namespace {

namespace S = StorageAddr;

// Turns a storage dump into three pieces of the page: the service table, the load histogram with
// its counters, and the newest log records. The helpers read bytes at fixed addresses and the
// three section functions lay the results out as tables and a chart. Values that are absent or do
// not decode become blank cells, dashes or "нет данных" instead of numbers. The functions index
// the dump without testing its size, so they must be given a whole storage.
constexpr int kLastRecordsShown = 20;
const char* const kNoData = "нет данных";

// Copies the record's bytes out of the dump for decoding; a record that does not decode comes back
// as none, and the caller shows a blank.
std::optional<DateTime> StoredClock(const Dump& d, std::uint16_t address) {
    ClockRecord record;
    std::copy_n(d.begin() + address, record.size(), record.begin());
    return DecodeClockRecord(record);
}

struct ServiceField {
    const char* label;
    std::uint16_t address;
    // The most that DumpString is asked to read for this field.
    std::size_t readLimit;
};

// The service information window's fields, in its order, with its labels.
constexpr ServiceField kServiceFields[] = {
    {"Кран: марка", S::ServiceCraneMake, 31},
    {"Кран: зав. №", S::ServiceCraneSerial, 31},
    {"Кран: рег. №", S::ServiceCraneRegNumber, 31},
    {"Ограничитель грузоподъемности: тип", S::ServiceLimiterType, 31},
    {"Ограничитель грузоподъемности: зав. №", S::ServiceLimiterSerial, 31},
    {"Владелец крана", S::ServiceCraneOwner, 63},
    {"Обслуживающая организация: наименование", S::ServiceCompanyName, 63},
    {"Обслуживающая организация: № разрешения", S::ServicePermitNumber, 63},
    {"Ф.И.О. лица, проводившего установку", S::ServiceInstallerName, 63},
};

// Only 0 counts as confirmed. A byte other than 0 and 255 is printed as well, so 7 gives "не
// подтверждена (байт 7)".
std::string ConfirmedText(std::uint8_t b) {
    if (b == 0) return "подтверждена";
    if (b == 255) return "не подтверждена";
    return "не подтверждена (байт " + std::to_string(b) + ")";
}

// Tests the four bytes for erasure first, so that a counter never written is not shown as a count.
std::string CountText(const Dump& d, std::uint16_t address) {
    return IsErased(d, address, 4) ? kNoData : std::to_string(Dword(d, address));
}

std::vector<Bar> HistogramOf(const RegistrationSummary& summary) {
    std::vector<Bar> bars;
    for (int bar = 0; bar < HistogramBars; ++bar) {
        // A bar without a count is drawn with no height but labelled with a dash, which sets it
        // apart from a true count of "0".
        const std::optional<std::uint32_t> count = summary.bars[bar].Count();
        bars.push_back({std::to_string(HistogramBarPercent(bar)) + "%", count ? static_cast<long double>(*count) : 0.0L,
                        IsOverloadBar(bar) ? "#d0312d" : "#2e9d3a", count ? std::to_string(*count) : "—"});
    }
    return bars;
}

// A number by a picture format of the windows, with the page's decimal comma.
std::string Shown(const char* format, long double x) { return WithDecimalComma(FormatValue(format, x)); }

std::string CountersTable(const Dump& d, const RegistrationSummary& summary) {
    HtmlTable t("class=\"pairs\" id=\"counters\"");
    const std::optional<std::uint32_t> cycles = summary.totalCycles.Count();
    const std::optional<long double> characteristic = summary.Characteristic();
    t.Row({"Общее количество циклов", cycles ? std::to_string(*cycles) : kNoData});
    t.Row({"Характеристическое число", characteristic ? Shown("0.000", *characteristic) : kNoData});
    std::string counters;
    // Each counter is judged by itself, so one erased counter leaves the others readable: "12 / 0
    // / нет данных / 4 / 7".
    for (int k = 0; k < RamAddr::RamCounterCount; ++k) counters += (k ? " / " : "") + CountText(d, S::RamCounterCopy(k));
    t.Row({"Счётчики регистратора 1–5 при считывании", counters});
    return t.Text();
}

// The names of the channels a record marks, from the copies the readout made.
std::string ChannelsText(const Dump& d, const SettingsImage& s, std::uint8_t flags) {
    std::string out;
    for (int k = 0; k < SettingsAddr::ChannelCount; ++k) {
        // Bit k stands for channel k + 1: flags of 5 have bits 0 and 2 set and mark channels 1 and
        // 3.
        if (!(flags >> k & 1)) continue;
        std::string name = DumpString(d, S::ChannelNameCopy(k), SettingsAddr::ChannelNameMax);
        // The name in the dump goes first; the settings file's name fills in only when that is
        // empty, and failing both the number stands alone.
        if (name.empty()) name = Cp1251ToUtf8(s.GetString(SettingsAddr::ChannelName(k), SettingsAddr::ChannelNameMax));
        out += (out.empty() ? "" : ", ") + std::to_string(k + 1) + (name.empty() ? "" : " " + name);
    }
    return out.empty() ? "—" : out;
}

std::string Value(const std::optional<long double>& v, const char* format) { return v ? Shown(format, *v) : ""; }

// The newest records first, walking back round the ring from the record written last.
std::vector<int> LastRecords(const Dump& d) {
    // The index is stored low byte first: bytes 0x2C, 0x01 make 300.
    const std::uint16_t index = d[S::LogIndexCopy] | d[S::LogIndexCopy + 1] << 8;
    std::vector<int> records;
    // Two limits end the walk: enough records found, or one full turn of the ring, without which a
    // log with fewer filled records would loop forever. Empty records use up a step but are not
    // listed, and record 0 is followed by the highest number.
    for (int step = 0, n = LastLogRecord(index); step < S::LogRecordCount && records.size() < kLastRecordsShown;
         ++step, n = n == 0 ? S::LogRecordCount - 1 : n - 1)
        if (!IsEmptyLogRecord(d[S::LogRecord(n) + S::LogFlags])) records.push_back(n);
    return records;
}

// Counts filled records over the whole ring, not just those in the table.
int RecordCount(const Dump& d) {
    int count = 0;
    for (int n = 0; n < S::LogRecordCount; ++n) count += !IsEmptyLogRecord(d[S::LogRecord(n) + S::LogFlags]);
    return count;
}

}  // namespace

// Returns the table without a heading; CraneSection puts its own above it.
std::string ServiceSection(const Dump& d) {
    HtmlTable t("class=\"pairs\" id=\"service\"");
    for (const ServiceField& f : kServiceFields) t.Row({f.label, DumpString(d, f.address, f.readLimit)});
    const auto installed = StoredClock(d, S::ServiceInstallDate);
    t.Row({"Дата установки", installed ? FormatDateTime(*installed) : ""});
    t.Row({"Служебная информация", ConfirmedText(d[S::ServiceInfoConfirmed])});
    return t.Text();
}

std::string RegistrationSection(const Dump& d) {
    // The chart and the counters share one summary, so they cannot disagree.
    const RegistrationSummary summary = SummariseRegistration(d);
    const std::string chart = BarChart({"histogram", "Гистограмма загрузки: количество циклов по загрузке крана"},
                                       HistogramOf(summary), "Количество циклов", {560, 240});
    return Heading("Регистрация параметров") +
           Figure(chart, "Гистограмма загрузки: циклы по загрузке от 10 % до 130 %.") + CountersTable(d, summary);
}

std::string LogSection(const Dump& d, const SettingsImage& s) {
    // Whether azimuth is shown depends on the settings file, not on the log.
    const bool azimuth = s.GetByte(SettingsAddr::AzimuthFitted) != 0;
    HtmlTable t("class=\"num log\" id=\"log\"");
    t.Head({"№", "Дата - время", "Длина, м", "Вылет, м", "Вес, т", "Загр., %", "Азимут", "Разовые команды"});
    for (const int n : LastRecords(d)) {
        const LogEntry e = DecodeLogRecord(d, n);
        // A blank cell means that the record has no such value, while dashes in the azimuth column
        // mean that no sensor is fitted.
        t.Row({std::to_string(n), e.stamp ? FormatDateTime(*e.stamp) : "", Value(e.boomLength, "#0.00"),
               Value(e.radius, "#0.00"), Value(e.load, "#0.00"), Value(e.loadPercent, "##0.0"),
               azimuth ? Value(e.azimuth, "##0°") : "------", ChannelsText(d, s, e.flags)});
    }
    // With 57 filled records this reads 57 and 20; with fewer than 20 both numbers are the same.
    const std::string count = "Записей в журнале: " + std::to_string(RecordCount(d)) + "; последние " +
                              std::to_string(LastRecords(d).size()) + ", новые сверху.";
    return "<div class=\"keep\">" + Heading("Оперативная информация") + "<p>" + Html(count) + "</p>\n" + t.Text() +
           "</div>\n";
}

}  // namespace kbln::report
