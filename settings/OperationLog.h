// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the recorder registers of the crane's work, as the program reads it:
// the operational log records, the load histogram and the characteristic
// number, from the recorder itself or from a storage dump; and the clearing
// of the statistics and of the log in the recorder.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "link/ClockRecord.h"
#include "link/Commands.h"
#include "settings/TransferUi.h"

namespace kbln {

// The log record written last, for the index of the next one: the log is a
// ring of LogRecordCount records, so after index 0 comes the ring's last
// record (the newest after a wrap, an emptied one after a clearing). An index
// beyond the ring shows its last record.
int LastLogRecord(std::uint16_t writeIndex);

// A counter of erased storage (all its bytes 0xFF) was never written: it
// holds no count.
constexpr bool IsErasedCounter(std::uint32_t stored) { return stored == 0xFFFFFFFFu; }

// Bit 7 of the flags marks a record that holds nothing.
bool IsEmptyLogRecord(std::uint8_t flags);
// The seven one-shot channels of a record: digit k where channel k was
// active, "_" where not, so 0x05 gives "1_3____".
std::string ChannelText(std::uint8_t flags);

// One record of the operational log. A value that could not be had is empty.
struct LogEntry {
    std::uint8_t flags = 0;
    std::optional<DateTime> stamp;
    std::optional<long double> boomLength;   // m
    std::optional<long double> radius;       // m
    std::optional<long double> load;         // t
    std::optional<long double> loadPercent;  // %
    std::optional<long double> azimuth;      // degrees
};

// Record `n` of a storage dump (the whole storage). An erased value (all
// ones) is left empty, as an erased time stamp is.
LogEntry DecodeLogRecord(std::span<const std::uint8_t> storage, int n);
// Asks the recorder for its own AzimuthFitted byte, which its log follows
// (the settings image's may say otherwise): its records carry the azimuth
// only while that byte is exactly 255. Nothing when the byte cannot be read.
std::optional<bool> ReadLogCarriesAzimuth();
// Record `n` from the recorder, one request for the flags and one for each
// value, the azimuth only when `withAzimuth`. Nothing when the flags cannot
// be read or mark the record empty.
std::optional<LogEntry> ReadLogRecord(int n, bool withAzimuth);

// The histogram shows bars for 10 % to 130 %: counts 1..13 of the first
// histogram block (count 0, below 10 %, is not shown).
constexpr int HistogramBars = 13;
std::uint16_t HistogramBarAddress(int bar);  // bar 0..12
// The characteristic number is kept in 1/256.
long double CharacteristicNumberValue(std::uint32_t stored);

// The first write of a clearing that did not go through.
struct ClearingFailure {
    MemSpace space;
    std::uint16_t address;
};
using ClearingOutcome = std::optional<ClearingFailure>;  // empty: every write went through

// Zeroes the counter copies, the RAM counters, the four histogram blocks and
// the counter area, and stamps the four blocks with the PC's time. Stops at
// the first write that fails.
ClearingOutcome ClearStatistics();
// Empties every log record (flags 0xFF), then sets the log index in RAM and
// its copy in the storage to 0, with the progress and a message pump after
// each record. Stops at the first write that fails.
ClearingOutcome ClearOperationLog(const TransferUi& ui);

}  // namespace kbln
