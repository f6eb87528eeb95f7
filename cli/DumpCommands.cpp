// The commands on storage dumps: the operational log as CSV and the
// registration statistics.

#include <algorithm>
#include <cstdio>

#include "cli/Console.h"
#include "cli/CtlCommands.h"
#include "cli/NumberText.h"
#include "link/ClockRecord.h"
#include "measure/FormatValue.h"
#include "settings/FileIo.h"
#include "settings/Layout.h"
#include "settings/Real24.h"

namespace kbln::ctl {

namespace {

using namespace StorageAddr;
using Dump = std::vector<std::uint8_t>;

constexpr int kHistogramBars = 13;

bool LoadDump(const std::string& path, Dump& dump) {
    std::string error;
    // One byte more than a dump holds tells a longer file from a complete one.
    const FileStatus status = ReadFilePrefix(path, StorageSize + 1, dump, error);
    if (status == FileStatus::Missing) PrintError("Такого файла нет ! " + path);
    if (status == FileStatus::Failed) PrintError(error);
    if (status != FileStatus::Ok) return false;
    if (dump.size() == StorageSize) return true;
    const std::string length = dump.size() > StorageSize ? "more" : std::to_string(dump.size());
    PrintError(path + " is not a storage dump: a dump has exactly " + std::to_string(StorageSize) +
               " bytes, this file has " + length);
    return false;
}

// Storage the recorder has never written reads all ones: a new recorder's
// counters hold no count yet, and its numbers no value.
const char* const NoDataText = "no data (erased)";

bool IsErased(const Dump& d, std::size_t at, std::size_t size) {
    const auto from = d.begin() + static_cast<std::ptrdiff_t>(at);
    return std::all_of(from, from + static_cast<std::ptrdiff_t>(size), [](std::uint8_t b) { return b == 0xFF; });
}

std::uint32_t Dword(const Dump& d, std::size_t at) {
    return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

std::string CountAt(const Dump& d, std::size_t at) {
    return IsErased(d, at, 4) ? NoDataText : std::to_string(Dword(d, at));
}

// The characteristic number counts in 1/256.
std::string CharacteristicAt(const Dump& d, std::size_t at) {
    return IsErased(d, at, 4) ? NoDataText : FormatValue("0.000", Dword(d, at) / 256.0L);
}

// An erased value of a log record is an empty field, as an erased time stamp is.
std::string Real24At(const Dump& d, std::size_t at) {
    return IsErased(d, at, 3) ? "" : Real24Text(DecodeReal24(d[at], d[at + 1], d[at + 2]));
}

std::string StampAt(const Dump& d, std::size_t at) {
    ClockRecord record;
    std::copy_n(d.begin() + static_cast<std::ptrdiff_t>(at), record.size(), record.begin());
    const auto time = DecodeClockRecord(record);
    return time ? FormatDateTime(*time) : "";
}

// Digit k where channel k was active, "_" where not, as the registration check shows it.
std::string Channels(std::uint8_t flags) {
    std::string text;
    for (int k = 1; k <= 7; ++k) text += (flags >> (k - 1) & 1) ? static_cast<char>('0' + k) : '_';
    return text;
}

void PrintLogRecord(const Dump& d, int n) {
    const std::size_t at = LogRecord(n);
    std::printf("%d,%s,%s,%s,%s,%s,%s,%s\n", n, StampAt(d, at + LogStamp).c_str(), Real24At(d, at + LogBoomLength).c_str(),
                Real24At(d, at + LogRadius).c_str(), Real24At(d, at + LogLoad).c_str(),
                Real24At(d, at + LogLoadPercent).c_str(), Real24At(d, at + LogAzimuth).c_str(),
                Channels(d[at + LogFlags]).c_str());
}

}  // namespace

int LogCommand(const Args& args) {
    Dump dump;
    if (!LoadDump(args.files[0], dump)) return ExitFailed;
    std::printf("record,date_time,boom_length_m,radius_m,load_t,load_percent,azimuth_deg,channels\n");
    for (int n = 0; n < LogRecordCount; ++n)
        if (!(dump[LogRecord(n) + LogFlags] & LogEmptyFlag)) PrintLogRecord(dump, n);
    return ExitOk;
}

int StatsCommand(const Args& args) {
    Dump dump;
    if (!LoadDump(args.files[0], dump)) return ExitFailed;
    std::printf("Гистограмма загрузки\n");
    // Bar i - 1 is count i of block 0; count 0 is not shown.
    for (int i = 1; i <= kHistogramBars; ++i)
        std::printf("%4d%%  %s\n", 10 * i, CountAt(dump, HistogramCount(0, i)).c_str());
    std::printf("Общее количество циклов  %s\n", CountAt(dump, TotalCycles).c_str());
    std::printf("Характеристическое число  %s\n", CharacteristicAt(dump, CharacteristicNumber).c_str());
    return ExitOk;
}

}  // namespace kbln::ctl
