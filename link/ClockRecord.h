// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recorder's eight-byte BCD clock record and the PC clock that fills it.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kbln {

struct DateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

using ClockRecord = std::array<std::uint8_t, 8>;

std::uint8_t Bcd(int value);  // 0..99
bool IsValidDateTime(const DateTime& t);
int DayOfWeek(const DateTime& t);  // 1 = Monday .. 7 = Sunday
DateTime AddSeconds(const DateTime& t, long long seconds);
long long SecondsBetween(const DateTime& from, const DateTime& to);

// Seconds, minutes, hours, weekday, day, month, year, 00 — each in BCD.
ClockRecord EncodeClockRecord(const DateTime& t);
// Empty for a record with the invalid-time bit (bit 7 of the seconds), a
// non-decimal digit or a date or time that does not exist. Two-digit years
// 00..49 are 2000..2049, 50..99 are 1950..1999.
std::optional<DateTime> DecodeClockRecord(const ClockRecord& record);

// The time word (offsets 0..3) and date word (offsets 4..7) of a record.
std::uint32_t ClockTimeWord(const DateTime& t);
std::uint32_t ClockDateWord(const DateTime& t);

// "DD.MM.YYYY HH:MM:SS", for logs and the command line.
std::string FormatDateTime(const DateTime& t);

// The computer's local date and time. Tests put a fixed clock here.
using PcClock = std::function<DateTime()>;
void InstallPcClock(PcClock clock);  // nullptr restores the system clock
DateTime PcNow();

}  // namespace kbln
