// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ClockRecord.h"

#include <gtest/gtest.h>

namespace kbln {
namespace {

// Checks the packing of a date and time into eight bytes, with two decimal digits to a byte, and
// second arithmetic that crosses days, leap days and years.
TEST(ClockRecord, EncodesBcdWithTheWeekday) {
    const DateTime sunday{2023, 12, 31, 23, 59, 58};
    EXPECT_EQ(DayOfWeek(sunday), 7);
    EXPECT_EQ(DayOfWeek({2024, 1, 1, 0, 0, 0}), 1);
    EXPECT_EQ(EncodeClockRecord(sunday), (ClockRecord{0x58, 0x59, 0x23, 0x07, 0x31, 0x12, 0x23, 0x00}));
    // The low half of the record read little-endian: bytes 58 59 23 07 give 0x07235958, with the
    // weekday on top.
    EXPECT_EQ(ClockTimeWord(sunday), 0x07235958u);
    EXPECT_EQ(ClockDateWord(sunday), 0x00231231u);
    EXPECT_EQ(DecodeClockRecord(EncodeClockRecord(sunday)), sunday);
}

TEST(ClockRecord, SecondsArithmeticCrossesDaysAndYears) {
    const DateTime t{2023, 12, 31, 23, 59, 58};
    EXPECT_EQ(AddSeconds(t, 3), (DateTime{2024, 1, 1, 0, 0, 1}));
    EXPECT_EQ(AddSeconds({2024, 3, 1, 0, 0, 0}, -1), (DateTime{2024, 2, 29, 23, 59, 59}));
    // 400 days and 7 seconds, there and back.
    EXPECT_EQ(SecondsBetween(t, AddSeconds(t, 86400 * 400 + 7)), 86400 * 400 + 7);
}

TEST(ClockRecord, FormatsForPeople) {
    EXPECT_EQ(FormatDateTime({2024, 2, 9, 7, 5, 3}), "09.02.2024 07:05:03");
}

}  // namespace
}  // namespace kbln
