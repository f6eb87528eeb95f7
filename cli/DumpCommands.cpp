// The commands on storage dumps: the operational log as CSV and the
// registration statistics.

#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/DumpFile.h"
#include "cli/NumberText.h"
#include "link/ClockRecord.h"
#include "measure/FormatValue.h"
#include "settings/Layout.h"
#include "settings/OperationLog.h"

namespace kbln::ctl {

namespace {

using namespace StorageAddr;

// What a counter that a new recorder has never written shows.
const char* const NoDataText = "no data (erased)";

std::string CountAt(const Dump& d, std::size_t at) {
    return IsErased(d, at, 4) ? NoDataText : std::to_string(Dword(d, at));
}

std::string CharacteristicAt(const Dump& d, std::size_t at) {
    return IsErased(d, at, 4) ? NoDataText : FormatValue("0.000", CharacteristicNumberValue(Dword(d, at)));
}

// A value the record lacks is an empty field.
std::string ValueText(const std::optional<long double>& value) { return value ? Real24Text(*value) : ""; }

void PrintLogRecord(const Dump& d, int n) {
    const LogEntry e = DecodeLogRecord(d, n);
    Printf("%d,%s,%s,%s,%s,%s,%s,%s\n", n, e.stamp ? FormatDateTime(*e.stamp).c_str() : "",
                ValueText(e.boomLength).c_str(), ValueText(e.radius).c_str(), ValueText(e.load).c_str(),
                ValueText(e.loadPercent).c_str(), ValueText(e.azimuth).c_str(), ChannelText(e.flags).c_str());
}

}  // namespace

int LogCommand(const Args& args) {
    Dump dump;
    if (!LoadDump(args.files[0], dump)) return ExitFailed;
    Printf("record,date_time,boom_length_m,radius_m,load_t,load_percent,azimuth_deg,channels\n");
    for (int n = 0; n < LogRecordCount; ++n)
        if (!IsEmptyLogRecord(dump[LogRecord(n) + LogFlags])) PrintLogRecord(dump, n);
    return ExitOk;
}

int StatsCommand(const Args& args) {
    Dump dump;
    if (!LoadDump(args.files[0], dump)) return ExitFailed;
    Printf("Гистограмма загрузки\n");
    for (int bar = 0; bar < HistogramBars; ++bar)
        Printf("%4d%%  %s\n", 10 * (bar + 1), CountAt(dump, HistogramBarAddress(bar)).c_str());
    Printf("Общее количество циклов  %s\n", CountAt(dump, TotalCycles).c_str());
    Printf("Характеристическое число  %s\n", CharacteristicAt(dump, CharacteristicNumber).c_str());
    return ExitOk;
}

}  // namespace kbln::ctl
