// SPDX-License-Identifier: GPL-3.0-or-later
// What the configuration bytes make the program use, with the quirks the
// windows and the rules rely on: only 255 measures the length, the rod is
// compensated only by pressure, a row count above a hundred is none.

#include "settings/CraneConfig.h"

#include <gtest/gtest.h>

#include "settings/Layout.h"

namespace kbln {
namespace {

namespace A = SettingsAddr;

// Writes the six bytes of each table row into a new SettingsImage, builds a CraneConfig from it
// and compares what it derived with the row's Expected. Bytes holds what is stored, Expected what
// has to follow from several bytes together. The rod and azimuth switches depend on one byte each,
// so they are checked straight against that byte.
struct Bytes {
    std::uint8_t boom, byPressure, rod, azimuth, rows, chartSelect;
};
struct Expected {
    bool telescopic, lengthMeasured, rodCompensated, rowsByLength;
    int rows, lengthRows, offsetColumns, offsetRows;
};
const struct {
    const char* crane;
    Bytes bytes;
    Expected expected;
} kCases[] = {
    {"telescopic, by pressure, rod on", {255, 255, 255, 255, 12, 0}, {true, true, true, true, 12, 3, 3, 3}},
    {"a boom type of 1 lays out three length rows but measures no length",
     {1, 255, 0, 0, 5, 0}, {true, false, false, true, 5, 3, 3, 3}},
    {"constant length", {0, 255, 255, 0, 5, 0}, {false, false, true, false, 5, 1, 1, 3}},
    {"the rope's force: one offset, no rod compensation whatever its switch",
     {255, 0, 255, 0, 5, 0}, {true, true, false, true, 5, 3, 1, 1}},
    {"rows by mode once the select byte reaches 100", {255, 255, 0, 0, 100, 100}, {true, true, false, false, 100, 3, 3, 3}},
    {"a count above a hundred is no row", {255, 255, 0, 0, 101, 0}, {true, true, false, true, 0, 3, 3, 3}},
    {"an erased configuration", {255, 255, 255, 255, 255, 255}, {true, true, true, false, 0, 3, 3, 3}},
};

TEST(CraneConfigTest, DerivesWhatTheBytesMakeTheProgramUse) {
    for (const auto& c : kCases) {
        // A new image for each case, so no byte of the previous crane carries over into the next
        // derivation.
        SettingsImage image;
        image.PutByte(A::BoomTelescopic, c.bytes.boom);
        image.PutByte(A::LoadByPressure, c.bytes.byPressure);
        image.PutByte(A::RodCompensation, c.bytes.rod);
        image.PutByte(A::AzimuthFitted, c.bytes.azimuth);
        image.PutByte(A::CapacityRowCount, c.bytes.rows);
        image.PutByte(A::ChartSelectByte, c.bytes.chartSelect);
        const CraneConfig config(image);
        const Expected& e = c.expected;
        SCOPED_TRACE(c.crane);
        EXPECT_EQ(config.telescopic, e.telescopic);
        EXPECT_EQ(config.lengthMeasured, e.lengthMeasured);
        EXPECT_EQ(config.rodSwitch, c.bytes.rod != 0);
        EXPECT_EQ(config.rodCompensated, e.rodCompensated);
        EXPECT_EQ(config.azimuth, c.bytes.azimuth != 0);
        // With the select byte at 0 a boom byte of 1 already gives true and 0 gives false; a
        // select byte of 100 or 255 turns it off even for a boom of 255.
        EXPECT_EQ(config.rowsByLength, e.rowsByLength);
        EXPECT_EQ(config.rows, e.rows);
        EXPECT_EQ(config.lengthRows, e.lengthRows);
        EXPECT_EQ(config.offsetColumns, e.offsetColumns);
        EXPECT_EQ(config.offsetRows, e.offsetRows);
        // The length channel follows telescopic, not lengthMeasured: with a boom byte of 1 no
        // length is measured, yet the channel counts as in use.
        EXPECT_EQ(config.InUse(A::ToleranceChannel::Length), e.telescopic);
        // The rod's channel follows the derived compensation: rod 255 with byPressure 0 leaves
        // rodSwitch true and the channel out of use.
        EXPECT_EQ(config.InUse(A::ToleranceChannel::RodPressure), e.rodCompensated);
    }
}

}  // namespace
}  // namespace kbln
