// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/OperationLog.h"

#include <algorithm>

#include "settings/Layout.h"
#include "settings/Real24.h"

namespace kbln {

namespace {

using namespace StorageAddr;

// Serves both as the limit for a write index and as the divisor that makes the progress of a
// clearing end at exactly 100.
constexpr int kLastRecord = LogRecordCount - 1;
constexpr std::uint8_t kEmptyRecord = 0xFF;
constexpr std::uint8_t kAzimuthLogged = 255;

// The values of a record, in the order they stand in it.
struct LogValue {
    // A pointer to member, so that decoding a dump and reading the recorder walk the same table.
    std::optional<long double> LogEntry::*field;
    std::uint16_t offset;
};
constexpr LogValue kLogValues[] = {
    {&LogEntry::boomLength, LogBoomLength}, {&LogEntry::radius, LogRadius},
    {&LogEntry::load, LogLoad},             {&LogEntry::loadPercent, LogLoadPercent},
    {&LogEntry::azimuth, LogAzimuth},
};

// EncodeReal24 gives a first byte of at most 253, so three bytes of 0xFF cannot be a number it
// encoded.
bool IsErased(std::span<const std::uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
}

// Double words that the statistics clearing zeroes, 4 bytes apart.
struct ZeroedRun {
    MemSpace space;
    std::uint16_t first;
    int count;
};
// The runs stop short of their neighbours: the copies end at 803, before LogIndexCopy, the counter
// area ends where the histograms start at 838, and those end at 1093, before
// ServiceCraneRegNumber.
constexpr ZeroedRun kStatistics[] = {
    {MemSpace::Storage, RamCounterCopies, RamAddr::RamCounterCount},
    {MemSpace::Ram, RamAddr::RamCounters, RamAddr::RamCounterCount},
    // The counts and the stamps of all four blocks; the stamps are written anew below.
    {MemSpace::Storage, LoadHistograms, HistogramBlocks * HistogramBlockSize / 4},
    {MemSpace::Storage, CounterArea, CounterAreaWords},
};

}  // namespace

// Index 1 gives record 0, 1984 gives 1983, and so does 5000.
int LastLogRecord(std::uint16_t writeIndex) {
    if (writeIndex == 0) return kLastRecord;
    return std::min(writeIndex - 1, kLastRecord);
}

bool IsEmptyLogRecord(std::uint8_t flags) { return (flags & LogEmptyFlag) != 0; }

std::string ChannelText(std::uint8_t flags) {
    std::string text;
    for (int k = 1; k <= 7; ++k) text += (flags >> (k - 1) & 1) ? static_cast<char>('0' + k) : '_';
    return text;
}

// `n` must be 0..1983 and `storage` must reach the record's end, since subspan checks neither;
// record 1983 takes bytes 65504..65535. The empty flag is not tested here, so the caller looks at
// `flags`.
LogEntry DecodeLogRecord(std::span<const std::uint8_t> storage, int n) {
    const auto record = storage.subspan(LogRecord(n), LogRecordSize);
    LogEntry entry;
    entry.flags = record[LogFlags];
    ClockRecord stamp;
    std::copy_n(record.begin() + LogStamp, stamp.size(), stamp.begin());
    entry.stamp = DecodeClockRecord(stamp);
    for (const LogValue& v : kLogValues) {
        const auto bytes = record.subspan(v.offset, 3);
        if (!IsErased(bytes)) entry.*v.field = DecodeReal24(bytes[0], bytes[1], bytes[2]);
    }
    return entry;
}

std::optional<bool> ReadLogCarriesAzimuth() {
    std::uint8_t fitted = 0;
    if (!ReadByte(MemSpace::Settings, SettingsAddr::AzimuthFitted, fitted)) return std::nullopt;
    return fitted == kAzimuthLogged;
}

std::optional<LogEntry> ReadLogRecord(int n, bool withAzimuth) {
    const std::uint16_t at = LogRecord(n);
    LogEntry entry;
    // The flags come first, so an empty record costs a single request.
    if (!ReadByte(MemSpace::Storage, at + LogFlags, entry.flags) || IsEmptyLogRecord(entry.flags)) return std::nullopt;
    if (DateTime t; ReadClock(MemSpace::Storage, at + LogStamp, t)) entry.stamp = t;
    for (const LogValue& v : kLogValues) {
        if (v.field == &LogEntry::azimuth && !withAzimuth) continue;
        // A failed read leaves just this value empty and the rest are still asked for.
        if (long double x; ReadReal24(MemSpace::Storage, at + v.offset, x)) entry.*v.field = x;
    }
    return entry;
}

// Bar 0 is count 1, at 842; bar 12 is count 13, at 890.
std::uint16_t HistogramBarAddress(int bar) { return HistogramCount(0, bar + 1); }

// A stored 384 gives 1.5; the long double divisor keeps the fraction.
long double CharacteristicNumberValue(std::uint32_t stored) { return stored / 256.0L; }

ClearingOutcome ClearStatistics() {
    for (const ZeroedRun& run : kStatistics)
        for (int k = 0; k < run.count; ++k) {
            const auto address = static_cast<std::uint16_t>(run.first + 4 * k);
            if (!WriteDword(run.space, address, 0)) return ClearingFailure{run.space, address};
        }
    // Must follow the zeroing, which covers the stamps' bytes too and would wipe them.
    for (int b = 0; b < HistogramBlocks; ++b)
        if (!WriteClock(MemSpace::Storage, HistogramStamp(b))) return ClearingFailure{MemSpace::Storage, HistogramStamp(b)};
    return std::nullopt;
}

ClearingOutcome ClearOperationLog(const TransferUi& ui) {
    for (int i = 0; i < LogRecordCount; ++i) {
        if (!WriteByte(MemSpace::Storage, LogRecord(i) + LogFlags, kEmptyRecord))
            return ClearingFailure{MemSpace::Storage, LogRecord(i)};
        ui.Position(i * 100 / kLastRecord);
        ui.Dispatch();
    }
    // The indices are reset only once every record is marked empty, so a clearing that stops in
    // the loop leaves both as they were.
    if (!WriteWord(MemSpace::Ram, RamAddr::LogWriteIndex, 0)) return ClearingFailure{MemSpace::Ram, RamAddr::LogWriteIndex};
    if (!WriteWord(MemSpace::Storage, LogIndexCopy, 0)) return ClearingFailure{MemSpace::Storage, LogIndexCopy};
    return std::nullopt;
}

}  // namespace kbln
