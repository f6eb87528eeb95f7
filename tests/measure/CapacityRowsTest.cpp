// SPDX-License-Identifier: GPL-3.0-or-later
// The capacity table's rows as the grid shows them: what is read from the
// image, what an edit of one cell stores and shows, and the count the table
// keeps after edits; and the table's free text.

#include "measure/CapacityRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "settings/Cp1251.h"
#include "settings/Layout.h"

namespace kbln {
namespace {

namespace A = SettingsAddr;

struct StoredRow {
    std::uint8_t mode;
    long double length;
    long double radii[3];
    long double capacities[3];
};
const StoredRow kStored[] = {
    {1, 15, {3, 6, 12}, {25, 13, 5.5L}},
    {2, 20, {4, 8, 16}, {17, 9, 4}},
    {3, 25, {5, 10, 20}, {12, 6.5L, 3}},
    {4, 30.5L, {6, 12, 26}, {9, 5, 1.8L}},
};
// Where each column's value lies in a row's record: the mode, the length,
// then radius and capacity point by point.
const std::uint16_t kOffsets[CapacityRows::Columns] = {0, 1, 4, 13, 7, 16, 10, 19};

std::uint16_t AddressOf(int column, int row) { return A::CapacityRow(row) + kOffsets[column]; }

using Texts = std::vector<std::vector<std::string>>;

class CapacityRowsTest : public ::testing::Test {
protected:
    void SetUp() override { Fill(); }
    // Four rows stored, three of them counted, on a telescopic boom.
    void Fill() {
        image = SettingsImage{};
        image.PutByte(A::BoomTelescopic, 255);
        image.PutReal24(A::LengthPoints, 12.3L);
        for (int r = 0; r < static_cast<int>(std::size(kStored)); ++r) {
            const StoredRow& row = kStored[r];
            image.PutByte(AddressOf(0, r), row.mode);
            image.PutReal24(AddressOf(1, r), row.length);
            for (int k = 0; k < 3; ++k) {
                image.PutReal24(AddressOf(2 + 2 * k, r), row.radii[k]);
                image.PutReal24(AddressOf(3 + 2 * k, r), row.capacities[k]);
            }
        }
        image.PutByte(A::CapacityRowCount, 3);
        Unmark();
    }
    void Unmark() { image.SettingsModified = image.SettingsPending = false; }
    bool Marked() const { return image.SettingsModified || image.SettingsPending; }

    Texts AllTexts() const {
        Texts texts(CapacityRows::Rows);
        for (int r = 0; r < CapacityRows::Rows; ++r)
            for (int c = 0; c < CapacityRows::Columns; ++c) texts[r].push_back(rows.Text(c, r));
        return texts;
    }
    bool RowsEmptyFrom(int first) const {
        for (int r = first; r < CapacityRows::Rows; ++r)
            for (int c = 0; c < CapacityRows::Columns; ++c)
                if (!rows.Text(c, r).empty()) return false;
        return true;
    }

    SettingsImage image;
    CapacityRows rows{image};
};

TEST_F(CapacityRowsTest, TheColumnsHoldAModeALengthAndSixNumbers) {
    EXPECT_EQ(CapacityRows::KindOf(0), CapacityRows::CellKind::Mode);
    EXPECT_EQ(CapacityRows::KindOf(1), CapacityRows::CellKind::Length);
    for (int c = 2; c < CapacityRows::Columns; ++c) EXPECT_EQ(CapacityRows::KindOf(c), CapacityRows::CellKind::Number);
}

// The rows the count byte gives are shown, none when it is above a hundred;
// a boom of constant length (type byte zero) shows its one length in every
// row, any other type byte the rows' own lengths.
TEST_F(CapacityRowsTest, ReadsTheCountedRowsAsStored) {
    const struct {
        std::uint8_t count;
        std::uint8_t boomType;
        int shown;
        const char* length;  // of row 1
    } cases[] = {
        {3, 255, 3, " 20.00"}, {4, 255, 4, " 20.00"}, {0, 255, 0, ""},        {100, 255, 100, " 20.00"},
        {101, 255, 0, ""},     {255, 255, 0, ""},     {3, 0, 3, " 12.30"},    {3, 1, 3, " 20.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << int{c.count} << ", boom type " << int{c.boomType});
        image.PutByte(A::CapacityRowCount, c.count);
        image.PutByte(A::BoomTelescopic, c.boomType);
        Unmark();
        rows.Read();
        EXPECT_FALSE(Marked()) << "reading stores nothing";
        EXPECT_EQ(rows.CountedRows(), c.shown);
        EXPECT_TRUE(RowsEmptyFrom(c.shown));
        if (c.shown == 0) continue;
        const std::vector<std::string> row1 = AllTexts()[1];
        EXPECT_EQ(row1, (std::vector<std::string>{" 2", c.length, "  4.00", " 17.00", "  8.00", "  9.00", " 16.00",
                                                  "  4.00"}));
        EXPECT_EQ(rows.Text(1, 0), c.boomType == 0 ? " 12.30" : " 15.00");
        // A record never written shows zeros.
        if (c.shown == 100) {
            EXPECT_EQ(rows.Text(0, 99), " 0");
            EXPECT_EQ(rows.Text(7, 99), "  0.00");
        }
    }
}

// One cell of row 1 edited: the image afterwards is the image before with at
// most the one value stored at that cell's place, and only the edited cell
// shows anything new.
TEST_F(CapacityRowsTest, AnEditIsStoredOrRefusedByTheColumnsKind) {
    const struct {
        const char* what;
        bool telescopic;
        int column;
        const char* typed;
        const char* shown;
        std::optional<long double> stored;  // the mode byte or the number put at the cell
    } cases[] = {
        {"a mode", true, 0, "7", " 7", 7},
        {"a mode with sign and blanks", true, 0, " +255 ", "255", 255},
        {"the least mode", true, 0, "0", " 0", 0},
        {"the mode stored already", true, 0, "2", " 2", std::nullopt},
        {"a mode above a byte", true, 0, "300", " 2", std::nullopt},
        {"a mode just above a byte", true, 0, "256", " 2", std::nullopt},
        {"a negative mode", true, 0, "-1", " 2", std::nullopt},
        {"a mode that is no number", true, 0, "2a", "", std::nullopt},
        {"an emptied mode", true, 0, "", "", std::nullopt},
        {"a radius", true, 2, "12.5", " 12.50", 12.5L},
        {"a radius with more decimals than shown", true, 2, "3.14159", "  3.14", 3.14159L},
        {"a capacity with an exponent", true, 7, "2e1", " 20.00", 20},
        {"a capacity beyond a Real24", true, 7, "1e40", "", std::nullopt},
        {"a capacity with a comma", true, 3, "12,5", "", std::nullopt},
        {"a capacity that is no number", true, 5, "abc", "", std::nullopt},
        {"an emptied radius", true, 4, "", "", std::nullopt},
        {"a length of a telescopic boom", true, 1, "22", " 22.00", 22},
        {"a length of a telescopic boom, no number", true, 1, "x", "", std::nullopt},
        {"a length over a boom of constant length", false, 1, "99", " 12.30", 12.3L},
        {"no number over a boom of constant length", false, 1, "x", " 12.30", 12.3L},
        {"a radius of a boom of constant length", false, 2, "5", "  5.00", 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        image.PutByte(A::BoomTelescopic, c.telescopic ? 255 : 0);
        rows.Read();
        Unmark();
        SettingsImage expected = image;
        if (c.stored && c.column == 0) expected.PutByte(AddressOf(0, 1), static_cast<std::uint8_t>(*c.stored));
        if (c.stored && c.column != 0) expected.PutReal24(AddressOf(c.column, 1), *c.stored);
        Texts texts = AllTexts();
        texts[1][c.column] = c.shown;

        rows.Edit(c.column, 1, c.typed);
        EXPECT_EQ(image.Bytes(), expected.Bytes());
        EXPECT_EQ(Marked(), c.stored.has_value());
        EXPECT_EQ(AllTexts(), texts);
        // Refused or stored, the cell shows what a fresh reading would,
        // unless it was emptied.
        if (!std::string(c.shown).empty()) {
            CapacityRows fresh(image);
            fresh.Read();
            EXPECT_EQ(fresh.Text(c.column, 1), c.shown);
        }
        Fill();
    }
}

// The window counts the rows at every move through the grid, after the
// cell that was left has been taken: each step here is an edit and a count.
TEST_F(CapacityRowsTest, TheTableEndsAtTheFirstRowWithoutAMode) {
    struct Step {
        int column, row;
        const char* typed;
    };
    const struct {
        const char* what;
        std::uint8_t storedCount;
        std::vector<Step> steps;
        int count;
        bool marked;
    } cases[] = {
        {"nothing edited", 3, {}, 3, false},
        {"a mode typed below the table", 3, {{0, 3, "9"}}, 4, true},
        {"a mode emptied", 3, {{0, 1, ""}}, 1, true},
        {"a mode that is no number", 3, {{0, 0, "x"}}, 0, true},
        {"a mode refused", 3, {{0, 2, "300"}}, 3, false},
        {"a number below the table", 3, {{2, 3, "5"}}, 3, true},
        {"a mode typed after a gap", 3, {{0, 4, "5"}}, 3, true},
        {"the gap filled after the row below was emptied", 3, {{0, 4, "5"}, {0, 3, "4"}}, 4, true},
        {"a mode typed into the last row", 99, {{0, 99, "7"}}, 100, true},
        {"a full table", 100, {{3, 99, "1"}}, 100, true},
        {"a full table's last mode emptied", 100, {{0, 99, ""}}, 99, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fill();
        image.PutByte(A::CapacityRowCount, c.storedCount);
        Unmark();
        rows.Read();
        for (const Step& step : c.steps) {
            rows.Edit(step.column, step.row, step.typed);
            rows.StoreRowCount();
        }
        if (c.steps.empty()) rows.StoreRowCount();
        EXPECT_EQ(image.GetByte(A::CapacityRowCount), c.count);
        EXPECT_EQ(rows.CountedRows(), c.count);
        EXPECT_TRUE(RowsEmptyFrom(c.count));
        EXPECT_EQ(Marked(), c.marked);
    }
}

// What a row below the table holds stays in the image: the count alone ends
// the table.
TEST_F(CapacityRowsTest, RowsBelowTheCountKeepTheirRecords) {
    const auto records = [this](int first, int last) {
        const auto begin = image.Bytes().begin() + A::CapacityRow(first);
        return std::vector<std::uint8_t>(begin, image.Bytes().begin() + A::CapacityRow(last + 1));
    };
    const std::vector<std::uint8_t> rows1to3 = records(1, 3);
    rows.Read();
    rows.Edit(0, 4, "5");
    rows.Edit(0, 1, "");
    rows.StoreRowCount();
    EXPECT_EQ(image.GetByte(A::CapacityRowCount), 1);
    EXPECT_TRUE(RowsEmptyFrom(1));
    EXPECT_EQ(records(1, 3), rows1to3);
    EXPECT_EQ(image.GetByte(AddressOf(0, 4)), 5);
}

// The free text: Windows-1251 with CR LF in the image, UTF-8 with a line
// feed in the window.
TEST(CapacityFreeText, ReadsTheRecordersText) {
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        {Utf8ToCp1251("Стрела 30 м\r\nГак 0,25 т"), "Стрела 30 м\nГак 0,25 т"},
        {"a\rb\n\r\r\nc", "a\rb\n\r\nc"},  // only a CR LF pair is a line break
        {"", ""},
        {std::string(254, 'x'), std::string(254, 'x')},
    };
    for (const auto& c : cases) {
        SettingsImage image;
        image.PutString(A::CapacityText, c.stored, A::CapacityTextMax);
        EXPECT_EQ(CapacityFreeText(image), c.shown) << c.shown;
    }
    SettingsImage image;
    image.Bytes()[A::CapacityText] = 255;
    EXPECT_EQ(CapacityFreeText(image), "") << "a length beyond the field shows nothing";
}

TEST(CapacityFreeText, StoresTheTextAsTheRecorderKeepsIt) {
    const struct {
        std::string typed;
        std::string stored;
    } cases[] = {
        {"КС-45717\n25 т", Utf8ToCp1251("КС-45717\r\n25 т")},
        {"\n\n", "\r\n\r\n"},
        {"a ✓ b", "a ? b"},  // no byte for it in Windows-1251
        {std::string(300, 'x'), std::string(254, 'x')},
        {std::string(127, 'x') + "\n", std::string(127, 'x') + "\r\n"},
        {std::string(253, 'x') + "\n", std::string(253, 'x') + "\r"},  // cut after the field's 254
    };
    for (const auto& c : cases) {
        SettingsImage image;
        PutCapacityFreeText(image, c.typed);
        EXPECT_EQ(image.GetString(A::CapacityText, A::CapacityTextMax), c.stored) << c.typed;
        EXPECT_TRUE(image.SettingsModified && image.SettingsPending);
    }
}

}  // namespace
}  // namespace kbln
