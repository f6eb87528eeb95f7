// SPDX-License-Identifier: GPL-3.0-or-later
// The settings field table: where each named field lies and how it decodes.

#include "settings/FieldTable.h"

#include <gtest/gtest.h>

#include <set>

#include "settings/Cp1251.h"
#include "settings/Layout.h"

namespace kbln {
namespace {

namespace A = SettingsAddr;

// Checks the table behind SettingsFields() from two sides: the placing of its fields, and what
// DecodeField makes of bytes put into a SettingsImage through the SettingsAddr addresses. Field
// finds an entry by its exact name and throws when there is none, so a renamed field fails its
// test instead of yielding some other entry. Tables and matrices come back as nested items, rows
// first.
const SettingsField& Field(std::string_view name) {
    for (const SettingsField& f : SettingsFields())
        if (f.name == name) return f;
    throw std::logic_error("no field " + std::string(name));
}

TEST(FieldTableTest, FieldsLieInAddressOrderInsideTheSettingsFile) {
    std::set<std::string_view> names;
    std::size_t previousEnd = 0;
    for (const SettingsField& f : SettingsFields()) {
        EXPECT_TRUE(names.insert(f.name).second) << f.name;
        // The two load matrices are interleaved by rows: the second starts inside the first.
        if (f.name != "LoadSensitivities") {
            // Greater or equal, not equal: gaps between fields are allowed, overlaps are not.
            EXPECT_GE(f.address, previousEnd) << f.name;
        }
        EXPECT_LE(f.address + FieldSize(f), A::FileBytes) << f.name;
        // Updated for LoadSensitivities too, so the field after the matrices is measured from the
        // end of the second one.
        previousEnd = f.address + FieldSize(f);
    }
    // Adding or removing a field means changing this count.
    EXPECT_EQ(names.size(), 31u);
}

TEST(FieldTableTest, TheLoadMatricesAreReadByInterleavedRows) {
    SettingsImage image;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Every element gets its own number: [1][2] is 12 here and 112 in the other matrix,
            // while [2][1] is 21, so swapped indices or swapped matrices both show.
            image.PutReal24(A::LoadOffsets(i, j), 10 * i + j);
            image.PutReal24(A::LoadSensitivities(i, j), 100 + 10 * i + j);
        }
    const FieldValue offsets = DecodeField(image, Field("LoadOffsets"));
    const FieldValue sensitivities = DecodeField(image, Field("LoadSensitivities"));
    ASSERT_EQ(offsets.items.size(), 3u);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(offsets.items[i].items[j].number, 10 * i + j);
            EXPECT_EQ(sensitivities.items[i].items[j].number, 100 + 10 * i + j);
        }
}

TEST(FieldTableTest, TheCapacityTableHasTheRowsItsCountSaysAtMostAHundred) {
    SettingsImage image;
    const struct {
        std::uint8_t count;
        std::size_t rows;
    } cases[] = {{0, 0}, {3, 3}, {100, 100}, {101, 100}, {255, 100}};
    for (const auto& c : cases) {
        image.PutByte(A::CapacityRowCount, c.count);
        // Each number takes three bytes, so 6 past the start of the loads is the third load of row
        // 2. It is written for every count, and a count of 0 must still give an empty table.
        image.PutReal24(A::CapacityRow(2) + A::CapacityRowLoads + 6, 9.5L);
        const FieldValue table = DecodeField(image, Field("CapacityTable"));
        // Counts over 100 are cut to 100 here, whereas CraneConfig takes 101 as no rows at all.
        ASSERT_EQ(table.items.size(), c.rows) << int(c.count);
        if (c.rows > 2) {
            const FieldValue& row = table.items[2];
            EXPECT_EQ(row.names, (std::vector<std::string>{"Number", "Length", "Radii", "Capacities"}));
            EXPECT_EQ(row.items[3].items[2].number, 9.5L);
        }
    }
}

TEST(FieldTableTest, ValuesDecodeByTheirType) {
    SettingsImage image;
    image.PutByte(A::RodCompensation, 1);
    image.PutByte(A::SensorAveraging, 42);
    // Lowest byte first, FE FF FF FF is 0xFFFFFFFE, which is -2 as a signed 32-bit number.
    image.Bytes()[0] = 0xFE;
    image.Bytes()[1] = image.Bytes()[2] = image.Bytes()[3] = 0xFF;
    // Stored as Windows-1251, one byte a letter, so the word takes 4 bytes instead of the 8 of
    // UTF-8; decoding has to turn it back into UTF-8.
    image.PutString(A::ChannelName(6), Utf8ToCp1251("Кран"), A::ChannelNameMax);
    // -1.5 fits the three-byte format exactly, so the check below can ask for equality.
    image.PutReal24(A::RadiusOffset, -1.5L);

    const FieldValue rod = DecodeField(image, Field("RodCompensation"));
    EXPECT_EQ(rod.kind, FieldValue::Kind::Switch);
    EXPECT_TRUE(rod.on);
    EXPECT_FALSE(DecodeField(image, Field("AzimuthFitted")).on);
    EXPECT_EQ(DecodeField(image, Field("SensorAveraging")).integer, 42);
    EXPECT_EQ(DecodeField(image, Field("SettingsAreaHead")).integer, -2);
    const FieldValue names = DecodeField(image, Field("OneShotChannelNames"));
    ASSERT_EQ(names.items.size(), 7u);
    EXPECT_EQ(names.items[6].text, "Кран");
    EXPECT_EQ(names.items[0].text, "");
    const FieldValue offset = DecodeField(image, Field("RadiusOffset"));
    EXPECT_EQ(offset.kind, FieldValue::Kind::Number);
    EXPECT_EQ(offset.number, -1.5L);
}

}  // namespace
}  // namespace kbln
