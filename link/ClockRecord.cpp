// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ClockRecord.h"

#include <cstdio>
#include <ctime>

namespace kbln {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
long long DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before.
    y -= m <= 2;
    // Division truncates toward zero; taking off 399 first rounds negative years down, which keeps
    // yoe in 0..399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // March counts as month 0, and 1 March as day 0. For 1970-01-01 the era is 4, yoe 369 and doy
    // 306, so doe is 135080 and the result is 584388 + 135080 - 719468 = 0.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, int& y, int& m, int& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Leap days are taken out before dividing by 365, so the last day of a leap year does not
    // spill into the next.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

// Plain calendar arithmetic on the fields: no time zone or daylight saving shift enters.
long long SecondsSinceEpoch(const DateTime& t) {
    return DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// A BCD byte as its decimal value, or -1 when a digit is above 9.
int FromBcd(std::uint8_t b) {
    const int tens = b >> 4, units = b & 0x0F;
    return tens > 9 || units > 9 ? -1 : tens * 10 + units;
}

DateTime SystemNow() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

PcClock& InstalledClock() {
    static PcClock clock;
    return clock;
}

}  // namespace

// Tens go to the high digit: 47 gives 0x47. A value above 99 has no two-digit form, so the
// encoders pass the year modulo 100.
std::uint8_t Bcd(int value) { return static_cast<std::uint8_t>((value / 10) * 16 + value % 10); }

// The month is tested before the day because DaysInMonth indexes its table with it; a month of 0
// or 13 stops the chain first.
bool IsValidDateTime(const DateTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= DaysInMonth(t.year, t.month) &&
           t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
           t.second <= 59;
}

int DayOfWeek(const DateTime& t) {
    const long long days = DaysFromCivil(t.year, t.month, t.day);  // 1970-01-01 was a Thursday
    // The 7 keeps the remainder non-negative for dates before 1970; the 3 makes day 0 come out as
    // (0 + 7 + 3) % 7 + 1 = 4.
    return static_cast<int>(((days % 7 + 7 + 3) % 7) + 1);
}

DateTime AddSeconds(const DateTime& t, long long seconds) {
    const long long total = SecondsSinceEpoch(t) + seconds;
    long long days = total / 86400;
    long long rest = total % 86400;
    // A total before 1970 leaves a negative remainder: -1 becomes day -1 and second 86399, which
    // is 1969-12-31 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    DateTime r;
    CivilFromDays(days, r.year, r.month, r.day);
    r.hour = static_cast<int>(rest / 3600);
    r.minute = static_cast<int>(rest / 60 % 60);
    r.second = static_cast<int>(rest % 60);
    return r;
}

long long SecondsBetween(const DateTime& from, const DateTime& to) {
    return SecondsSinceEpoch(to) - SecondsSinceEpoch(from);
}

ClockRecord EncodeClockRecord(const DateTime& t) {
    return {Bcd(t.second), Bcd(t.minute),     Bcd(t.hour),          Bcd(DayOfWeek(t)),
            Bcd(t.day),    Bcd(t.month),      Bcd(t.year % 100),    0};
}

// The weekday and the last byte are not examined, so a record whose weekday disagrees with its
// date still decodes.
std::optional<DateTime> DecodeClockRecord(const ClockRecord& r) {
    if (r[0] & 0x80) return std::nullopt;
    const int second = FromBcd(r[0]), minute = FromBcd(r[1]), hour = FromBcd(r[2]);
    const int day = FromBcd(r[4]), month = FromBcd(r[5]), year = FromBcd(r[6]);
    if (second < 0 || minute < 0 || hour < 0 || day < 0 || month < 0 || year < 0) return std::nullopt;
    const DateTime t{year < 50 ? 2000 + year : 1900 + year, month, day, hour, minute, second};
    if (!IsValidDateTime(t)) return std::nullopt;
    return t;
}

// Seconds take the lowest byte, matching record order once sent low byte first: Monday 12:34:56
// gives 0x01123456.
std::uint32_t ClockTimeWord(const DateTime& t) {
    return Bcd(t.second) | Bcd(t.minute) << 8 | Bcd(t.hour) << 16 |
           static_cast<std::uint32_t>(Bcd(DayOfWeek(t))) << 24;
}

std::uint32_t ClockDateWord(const DateTime& t) {
    return Bcd(t.day) | Bcd(t.month) << 8 | Bcd(t.year % 100) << 16;
}

std::string FormatDateTime(const DateTime& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", t.day, t.month, t.year, t.hour,
                  t.minute, t.second);
    return text;
}

void InstallPcClock(PcClock clock) { InstalledClock() = std::move(clock); }

DateTime PcNow() {
    const PcClock& clock = InstalledClock();
    return clock ? clock() : SystemNow();
}

}  // namespace kbln
