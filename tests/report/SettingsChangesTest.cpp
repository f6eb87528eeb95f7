// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/SettingsChanges.h"

#include <gtest/gtest.h>

#include <functional>

#include "settings/Cp1251.h"
#include "settings/Layout.h"

namespace kbln::report {
namespace {

namespace A = SettingsAddr;

// A crane with two capacity rows, its numbers all 1.
SettingsImage TwoRowCrane() {
    SettingsImage image;
    image.PutByte(A::CapacityRowCount, 2);
    for (const SettingsField& field : SettingsFields())
        if (field.type == FieldType::Real24)
            for (int k = 0; k < field.count; ++k) image.PutReal24(A::Point(field.address, k), 1);
    return image;
}

// Each change is found at its field's path and address, with both values.
TEST(SettingsChanges, EachChangeIsNamedByItsPathAndAddress) {
    const struct {
        const char* path;
        std::uint16_t address;
        std::function<void(SettingsImage&)> change;
    } cases[] = {
        {"LengthPoints[2]", A::Point(A::LengthPoints, 2), [](SettingsImage& s) { s.PutReal24(A::Point(A::LengthPoints, 2), 30.5); }},
        {"LoadOffsets[2][1]", A::LoadOffsets(2, 1), [](SettingsImage& s) { s.PutReal24(A::LoadOffsets(2, 1), 0.25); }},
        {"CapacityTable[1].Radii[2]", A::Point(A::CapacityRow(1) + A::CapacityRowRadii, 2),
         [](SettingsImage& s) { s.PutReal24(A::Point(A::CapacityRow(1) + A::CapacityRowRadii, 2), 12); }},
        {"CapacityTable[0].Number", A::CapacityRow(0), [](SettingsImage& s) { s.PutByte(A::CapacityRow(0), 7); }},
        {"OneShotChannelNames[3]", A::ChannelName(3), [](SettingsImage& s) { s.PutString(A::ChannelName(3), Utf8ToCp1251("ПОВ"), A::ChannelNameMax); }},
        {"BoomTelescopic", A::BoomTelescopic, [](SettingsImage& s) { s.PutByte(A::BoomTelescopic, 1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const SettingsImage before = TwoRowCrane();
        SettingsImage after = before;
        c.change(after);
        const std::vector<SettingsChange> changes = SettingsChanges(before, after);
        ASSERT_EQ(changes.size(), 1u);
        EXPECT_EQ(changes[0].path, c.path);
        EXPECT_EQ(changes[0].address, c.address);
        ASSERT_TRUE(changes[0].before && changes[0].after);
        EXPECT_EQ(changes[0].before->address, c.address);
        EXPECT_EQ(changes[0].after->address, c.address);
        EXPECT_TRUE(SettingsChanges(after, after).empty());
    }
}

// A switch's byte from 1 to 2 is still on: shown the same, no change.
TEST(SettingsChanges, ValuesCountAsTheyAreShown) {
    SettingsImage before = TwoRowCrane(), after = TwoRowCrane();
    before.PutByte(A::AzimuthFitted, 1);
    after.PutByte(A::AzimuthFitted, 2);
    EXPECT_TRUE(SettingsChanges(before, after).empty());
}

// A row only one image counts has no value in the other, in the order of the fields.
TEST(SettingsChanges, ARowOnlyOneImageCountsHasNoValueInTheOther) {
    const SettingsImage two = TwoRowCrane();
    SettingsImage three = two;
    three.PutByte(A::CapacityRowCount, 3);
    const std::vector<SettingsChange> added = SettingsChanges(two, three);
    ASSERT_EQ(added.size(), 1u + 8u);  // the count, then the row's number, length, three radii and three capacities
    EXPECT_EQ(added[0].path, "CapacityRowCount");
    EXPECT_EQ(added[1].path, "CapacityTable[2].Number");
    EXPECT_EQ(added[1].address, A::CapacityRow(2));
    EXPECT_FALSE(added[1].before);
    EXPECT_TRUE(added[1].after);
    const std::vector<SettingsChange> removed = SettingsChanges(three, two);
    ASSERT_EQ(removed.size(), added.size());
    EXPECT_EQ(removed.back().path, "CapacityTable[2].Capacities[2]");
    EXPECT_TRUE(removed.back().before);
    EXPECT_FALSE(removed.back().after);
}

TEST(SettingsChanges, BytesNoFieldShowsAreCountedApart) {
    const SettingsImage before = TwoRowCrane();
    SettingsImage after = before;
    after.PutByte(A::SettingsAreaHead + 100, 0x5A);          // between the head and the capacity text
    after.PutByte(A::CapacityRow(5) + A::CapacityRowNumber, 9);  // a row the count leaves out
    EXPECT_TRUE(SettingsChanges(before, after).empty());
    EXPECT_EQ(UnnamedDifferences(before, after), 2u);
}

}  // namespace
}  // namespace kbln::report
