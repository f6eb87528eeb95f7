// SPDX-License-Identifier: GPL-3.0-or-later
// The commands on storage dumps: the operational log as CSV or JSON and the
// registration statistics.

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/DumpFile.h"
#include "cli/Messages.h"
#include "report/Json.h"
#include "cli/NumberText.h"
#include "cli/SettingsFileRead.h"
#include "link/ClockRecord.h"
#include "measure/FormatValue.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"
#include "settings/OperationLog.h"
#include "settings/RegistrationSummary.h"

namespace kbln::ctl {

namespace {

using namespace StorageAddr;

using ChannelNames = std::array<std::string, SettingsAddr::ChannelCount>;

// The one-shot channels' names: the copies the readout put into the dump,
// else those of the settings file given, else none.
bool LoadChannelNames(const Dump& d, const Args& args, ChannelNames& names) {
    // The image is filled only when --settings is given. That file is loaded even if the dump
    // holds every name, so one that fails to load ends the command in any case.
    SettingsImage image;
    if (args.settings && !LoadSettings(*args.settings, image)) return false;
    for (int k = 0; k < SettingsAddr::ChannelCount; ++k) {
        // The choice is made channel by channel: a name in the dump wins, and the settings file
        // fills only the gaps, so one list may mix both sources.
        names[k] = DumpString(d, ChannelNameCopy(k), SettingsAddr::ChannelNameMax);
        if (names[k].empty() && args.settings)
            names[k] = Cp1251ToUtf8(image.GetString(SettingsAddr::ChannelName(k), SettingsAddr::ChannelNameMax));
    }
    return true;
}

// The shift binds tighter than the &, so this is bit k counted from 0: flags of 5 mark k = 0 and k
// = 2, shown to the user as channels 1 and 3.
bool IsActive(std::uint8_t flags, int k) { return flags >> k & 1; }

// The channels a record marks by their names (a number where there is none):
// "ПУСК, 3".
std::string NamedChannels(std::uint8_t flags, const ChannelNames& names) {
    std::string out;
    for (int k = 0; k < SettingsAddr::ChannelCount; ++k)
        if (IsActive(flags, k)) out += (out.empty() ? "" : ", ") + (names[k].empty() ? std::to_string(k + 1) : names[k]);
    return out;
}

// How a spreadsheet of a locale reads CSV: LibreOffice and Excel under a
// Russian locale split at ';' and take the decimal comma and the Russian date,
// and know the text is UTF-8 only from a byte-order mark. Elsewhere a date
// is read as ISO 8601, the form of --json.
struct CsvForm {
    // Also decides which fields CsvField has to quote.
    char separator;
    bool decimalComma;
    // Bytes printed once, ahead of the header row; empty when the form needs none.
    const char* start;
    bool namedChannels;
    bool russianDates;
};
constexpr CsvForm PlainCsv{',', false, "", false, false};
constexpr CsvForm RussianCsv{';', true, "\xEF\xBB\xBF", true, true};

// No option and "C" mean the same. Any other unknown value throws, which RunCommand turns into
// exit code 2.
CsvForm CsvFormOf(const Args& args) {
    if (!args.csvLocale || *args.csvLocale == "C") return PlainCsv;
    if (*args.csvLocale == "ru") return RussianCsv;
    throw UsageError(Format(Tr("--csv-locale knows 'ru' and 'C', not '{1}'"), *args.csvLocale));
}

// A value the record lacks is an empty field. The decimal comma is the one
// the report page writes.
std::string ValueText(const std::optional<long double>& value, bool decimalComma) {
    if (!value) return "";
    return decimalComma ? report::WithDecimalComma(Real24Text(*value)) : Real24Text(*value);
}

// A field that holds the separator, a quote or a line end goes in quotes.
std::string CsvField(const std::string& text, char separator) {
    // Only the form's own separator forces quotes: "12,5" stays bare between semicolons but would
    // be quoted between commas.
    if (text.find_first_of(std::string{separator, '"', '\n', '\r'}) == std::string::npos) return text;
    std::string quoted = "\"";
    // A quote inside the field is doubled, so a"b becomes "a""b".
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

void PrintCsvRow(const std::vector<std::string>& fields, const CsvForm& form) {
    std::string line;
    // A separator is added once the line holds text, so the first field must never be empty. Both
    // callers keep to this: it is "record" in the header and the record's number below it. Later
    // fields may be empty and still hold their column.
    for (const std::string& field : fields) line += (line.empty() ? "" : std::string(1, form.separator)) + CsvField(field, form.separator);
    Print(line + "\n");
}

std::string IsoDateTime(const DateTime& t) {
    // A date with a four-digit year takes 19 characters and the closing zero; snprintf cuts
    // anything beyond the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return text;
}

std::string CsvDateTime(const DateTime& t, const CsvForm& form) {
    return form.russianDates ? FormatDateTime(t) : IsoDateTime(t);
}

void PrintCsvRecord(const Dump& d, int n, const CsvForm& form, const ChannelNames& names) {
    const LogEntry e = DecodeLogRecord(d, n);
    const bool comma = form.decimalComma;
    // These eight fields must keep the order of the header row that LogCommand prints.
    PrintCsvRow({std::to_string(n), e.stamp ? CsvDateTime(*e.stamp, form) : "", ValueText(e.boomLength, comma),
                 ValueText(e.radius, comma), ValueText(e.load, comma), ValueText(e.loadPercent, comma),
                 ValueText(e.azimuth, comma), form.namedChannels ? NamedChannels(e.flags, names) : ChannelText(e.flags)},
                form);
}

void JsonValue(JsonWriter& json, const char* key, const std::optional<long double>& value) {
    // The key is written even without a value, so every record has the same keys, with null for
    // what is lacking.
    json.Key(key);
    if (value) json.Number(Real24Text(*value));
    else json.Null();
}

void WriteJsonRecord(JsonWriter& json, const Dump& d, int n, const ChannelNames& names) {
    const LogEntry e = DecodeLogRecord(d, n);
    // Expects the caller to have opened the "records" array, and leaves it open for the next
    // record.
    json.BeginObject().Key("record").Number(std::to_string(n)).Key("date_time");
    if (e.stamp) json.String(IsoDateTime(*e.stamp));
    else json.Null();
    // The keys from here to the azimuth match the CSV column names.
    JsonValue(json, "boom_length_m", e.boomLength);
    JsonValue(json, "radius_m", e.radius);
    JsonValue(json, "load_t", e.load);
    JsonValue(json, "load_percent", e.loadPercent);
    JsonValue(json, "azimuth_deg", e.azimuth);
    json.Key("channels").BeginArray();
    for (int k = 0; k < SettingsAddr::ChannelCount; ++k) {
        // Unmarked channels are left out, so the array is empty when no bit is set.
        if (!IsActive(e.flags, k)) continue;
        json.BeginObject().Key("channel").Number(std::to_string(k + 1)).Key("name");
        // A missing name is null here, while the Russian CSV puts the number in its place; in JSON
        // the number has its own key.
        if (names[k].empty()) json.Null();
        else json.String(names[k]);
        json.EndObject();
    }
    json.EndArray().EndObject();
}

std::vector<int> UsedRecords(const Dump& d) {
    std::vector<int> records;
    // Records come in the order of their places in the storage, not by date. Each keeps its place
    // as its number, so empty places leave gaps in the numbering.
    for (int n = 0; n < LogRecordCount; ++n)
        if (!IsEmptyLogRecord(d[LogRecord(n) + LogFlags])) records.push_back(n);
    return records;
}

// Writes the value alone; the caller must have written the key just before.
void JsonCount(JsonWriter& json, const StoredCounter& counter) {
    if (const auto count = counter.Count()) json.Number(std::to_string(*count));
    else json.Null();
}

std::string CountText(const StoredCounter& counter) {
    const auto count = counter.Count();
    return count ? std::to_string(*count) : Tr(NoDataText);
}

std::string CharacteristicText(const RegistrationSummary& summary) {
    const auto characteristic = summary.Characteristic();
    // Three decimals for reading; the JSON form takes its digits from DecimalText instead.
    return characteristic ? FormatValue("0.000", *characteristic) : Tr(NoDataText);
}

// Counters the recorder never wrote are null.
void PrintStatsJson(const RegistrationSummary& summary) {
    JsonWriter json;
    json.BeginObject().Key("histogram").BeginArray();
    for (int bar = 0; bar < HistogramBars; ++bar) {
        json.BeginObject().Key("percent").Number(std::to_string(HistogramBarPercent(bar))).Key("count");
        JsonCount(json, summary.bars[bar]);
        json.EndObject();
    }
    json.EndArray().Key("total_cycles");
    JsonCount(json, summary.totalCycles);
    json.Key("characteristic_number");
    if (const auto characteristic = summary.Characteristic()) json.Number(DecimalText(*characteristic));
    else json.Null();
    Print(json.EndObject().Text() + "\n");
}

}  // namespace

int LogCommand(const Args& args) {
    // Done before any file is read, so an unknown locale is reported first, even when --json is
    // given too.
    const CsvForm form = CsvFormOf(args);
    if (args.json && args.csvLocale) throw UsageError(Tr("--json and --csv-locale exclude each other"));
    Dump dump;
    if (!LoadDump(args.files[0], dump)) return ExitFailed;
    ChannelNames names;
    // Both files are loaded before the first Print, so a failure here leaves stdout empty.
    if (!LoadChannelNames(dump, args, names)) return ExitFailed;
    if (args.json) {
        JsonWriter json;
        json.BeginObject().Key("records").BeginArray();
        for (const int n : UsedRecords(dump)) WriteJsonRecord(json, dump, n, names);
        Print(json.EndArray().EndObject().Text() + "\n");
        return ExitOk;
    }
    // A byte-order mark counts only as the very first bytes, so this must precede the header.
    Print(form.start);
    PrintCsvRow({"record", "date_time", "boom_length_m", "radius_m", "load_t", "load_percent", "azimuth_deg", "channels"},
                form);
    // A dump without used records still gives the header row alone, and exit code 0.
    for (const int n : UsedRecords(dump)) PrintCsvRecord(dump, n, form, names);
    return ExitOk;
}

int StatsCommand(const Args& args) {
    Dump dump;
    if (!LoadDump(args.files[0], dump)) return ExitFailed;
    const RegistrationSummary summary = SummariseRegistration(dump);
    if (args.json) {
        PrintStatsJson(summary);
        return ExitOk;
    }
    Printf("Гистограмма загрузки\n");
    for (int bar = 0; bar < HistogramBars; ++bar)
        Printf("%4d%%  %s\n", HistogramBarPercent(bar), CountText(summary.bars[bar]).c_str());
    Printf("Общее количество циклов  %s\n", CountText(summary.totalCycles).c_str());
    Printf("Характеристическое число  %s\n", CharacteristicText(summary).c_str());
    return ExitOk;
}

}  // namespace kbln::ctl
