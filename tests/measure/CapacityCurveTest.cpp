// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/CapacityCurve.h"

#include <gtest/gtest.h>

#include "measure/Interpolation.h"
#include "settings/Layout.h"

namespace kbln {
namespace {

namespace A = SettingsAddr;

// Checks the sampled capacity curve and the top of its axis against a small table written into a
// settings image, then the conversion between table cells and text. The fixture stores three rows
// but counts two, which lets the tests see where a requested row number is limited. The text tests
// need no image and call the formatting and reading functions directly.
class CapacityCurveTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Row 0 is y = 60 / (1 + x / 5) from its first radius on.
        PutRow(0, {5, 10, 20}, {30, 20, 12});
        PutRow(1, {4, 8, 16}, {2, 1.5L, 1});
        PutRow(2, {2, 3, 4}, {9, 8, 7});  // the slot after the last filled row
        image.PutByte(A::CapacityRowCount, 2);
    }
    // Radii and loads lie in separate runs within the row's record, so k starts again at 0 for the
    // loads.
    void PutRow(int row, std::initializer_list<long double> radii, std::initializer_list<long double> loads) {
        const std::uint16_t at = A::CapacityRow(row);
        int k = 0;
        for (long double r : radii) image.PutReal24(A::Point(at + A::CapacityRowRadii, k++), r);
        k = 0;
        for (long double c : loads) image.PutReal24(A::Point(at + A::CapacityRowLoads, k++), c);
    }

    SettingsImage image;
};

TEST_F(CapacityCurveTest, FiftyPointsFromBelowTheFirstRadiusToShortOfBeyondTheLast) {
    const std::vector<CurvePoint> curve = CapacityCurve(0, image);
    ASSERT_EQ(curve.size(), 50u);
    // Here first is 4.5, end is 21 and step is 16.5 / 51, about 0.3235. Fifty points span 49
    // steps, so the last lies near 20.353, two steps short of end.
    const long double first = 0.9L * 5, end = 1.05L * 20, step = (end - first) / 51;
    EXPECT_NEAR(curve.front().radius, 4.5L, 1e-15L);
    EXPECT_NEAR(curve.back().radius, first + 49 * step, 1e-14L);
    EXPECT_LT(curve.back().radius, end - step);
    for (std::size_t i = 1; i < curve.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(curve[i].radius - curve[i - 1].radius, step, 1e-14L);
        const long double r = curve[i].radius;
        // Below radius 5 the capacity stays at 30. From there the formula holds, also for the last
        // two points, which lie beyond the row's last radius of 20.
        EXPECT_NEAR(curve[i].capacity, r < 5 ? 30 : 60 / (1 + r / 5), 1e-12L);
    }
    EXPECT_EQ(curve.front().capacity, 30) << "below the first radius: the first capacity";
}

// The curve reads the row that the capacity lookup reads, and never a row
// beyond the table, whatever the live state asks for.
TEST_F(CapacityCurveTest, RowIsLimitedAsTheCapacityLookupLimitsIt) {
    // The rows start at different radii (5, 4 and 2), so the sampled radii tell which row was
    // read.
    const auto radii = [this](std::int32_t row) {
        std::vector<long double> r;
        for (const CurvePoint& p : CapacityCurve(row, image)) r.push_back(p.radius);
        return r;
    };
    EXPECT_EQ(radii(-1), radii(0));
    // Row 2 is read although the count is 2: the limit is the count itself, not the last counted
    // row. Its first point is 0.9 × 2 = 1.8.
    EXPECT_NEAR(radii(2).front(), 0.9L * 2, 1e-15L);
    EXPECT_EQ(radii(3), radii(2));
    image.PutByte(A::CapacityRowCount, 255);  // an erased area
    PutRow(99, {3, 6, 9}, {7, 6, 5});
    // With a count of 255 the count no longer limits anything useful, and the row stops at 99.
    EXPECT_EQ(radii(255), radii(99));
    EXPECT_EQ(CapacityCurve(255, image).back().capacity, CapacityAt(99, radii(99).back(), image));
}

TEST_F(CapacityCurveTest, AxisTopIsAboveTheFirstCapacityOfRowZeroForEveryRow) {
    // The top is 1.05 times the capacity: 30 gives 31.5, and the 8 stored next gives 8.4.
    EXPECT_NEAR(CapacityAxisMax(image), 31.5L, 1e-15L);
    image.PutReal24(707, 8);
    EXPECT_NEAR(CapacityAxisMax(image), 8.4L, 1e-15L);
}

// Padding widens short text but never cuts long text: 1234.50 keeps its seven characters and mode
// 255 its three.
TEST(CapacityCellText, NumbersWithAPointPaddedToSixModesToTwo) {
    const std::pair<long double, const char*> numbers[] = {
        {12.5L, " 12.50"}, {0, "  0.00"}, {123.456L, "123.46"}, {0.005L, "  0.01"},
        {-1.5L, " -1.50"}, {1234.5L, "1234.50"}, {7, "  7.00"},
    };
    for (const auto& [value, text] : numbers) EXPECT_EQ(NumberCellText(value), text) << text;
    const std::pair<int, const char*> modes[] = {{2, " 2"}, {0, " 0"}, {44, "44"}, {255, "255"}};
    for (const auto& [mode, text] : modes) EXPECT_EQ(ModeCellText(mode), text) << text;
}

TEST(ReadNumberCell, TakesADecimalNumberWithAPointAndBlanksAround) {
    const std::pair<const char*, long double> read[] = {
        {"12.5", 12.5L}, {" 12.50 ", 12.5L}, {"\t3", 3},   {"+4", 4},      {"-0.5", -0.5L},
        {".5", 0.5L},    {"5.", 5},         {"1e2", 100}, {"1.5E-1", 0.15L}, {"1e38", 1e38L},
    };
    for (const auto& [text, value] : read) {
        const auto got = ReadNumberCell(text);
        ASSERT_TRUE(got) << text;
        // The tolerance grows with the value, since long doubles near 1e38 lie far apart. It is
        // positive only for values above -1, which holds for the whole list.
        EXPECT_NEAR(*got, value, 1e-15L * (1 + value)) << text;
    }
}

// The nearest long double to the text, as the compiler reads the literal: not
// the nearest double widened, which a reader at double precision gives.
TEST(ReadNumberCell, ReadsTheTextAtLongDoublePrecision) {
    const std::pair<const char*, long double> read[] = {{"0.1", 0.1L}, {"2.675", 2.675L}, {"-12.345", -12.345L}};
    // An empty result compares unequal to any value, so a failed read fails here without being
    // dereferenced.
    for (const auto& [text, value] : read) EXPECT_EQ(ReadNumberCell(text), value) << text;
}

TEST(ReadNumberCell, FailsOnEveryForeignCharacterAndOnNothing) {
    // 1e39 is refused although 1e38 is read, so the range ends between them, well before long
    // double's own limit on platforms with a wider type.
    for (const char* text : {"", "   ", "abc", "12,5", "12.5.1", "1 2", "12a", "a12", "e5", ".", "-", "+-1",
                             "1e", "1e+", "1e2.5", "inf", "nan", "0x10", "12.5т", "１２", "1e39", "-1e39",
                             "1e99999"})
        EXPECT_FALSE(ReadNumberCell(text)) << text;
}

// OutOfRange needs a well-formed integer, however long, as the 23 digits show. "2.0" and "1e2" are
// numbers to ReadNumberCell but no integers here, and "007" is read as decimal 7.
TEST(ReadModeCell, TellsAModeFromAnIntegerOutsideAByteAndFromNoInteger) {
    const struct {
        const char* text;
        ModeCell::Kind kind;
        int mode;
    } cases[] = {
        {"2", ModeCell::Mode, 2},          {" 44 ", ModeCell::Mode, 44},     {"0", ModeCell::Mode, 0},
        {"255", ModeCell::Mode, 255},      {"+7", ModeCell::Mode, 7},        {"007", ModeCell::Mode, 7},
        {"300", ModeCell::OutOfRange, 0},  {"256", ModeCell::OutOfRange, 0}, {"-1", ModeCell::OutOfRange, 0},
        {"99999999999999999999999", ModeCell::OutOfRange, 0},
        {"", ModeCell::NotANumber, 0},     {" ", ModeCell::NotANumber, 0},   {"abc", ModeCell::NotANumber, 0},
        {"2.0", ModeCell::NotANumber, 0},  {"1e2", ModeCell::NotANumber, 0}, {"2a", ModeCell::NotANumber, 0},
        {"0x1", ModeCell::NotANumber, 0},  {"-", ModeCell::NotANumber, 0},   {"1 2", ModeCell::NotANumber, 0},
    };
    for (const auto& c : cases) {
        const ModeCell got = ReadModeCell(c.text);
        EXPECT_EQ(got.kind, c.kind) << c.text;
        // The mode is compared only for the kind Mode; the 0 in the other cases is a filler.
        if (c.kind == ModeCell::Mode) {
            EXPECT_EQ(got.mode, c.mode) << c.text;
        }
    }
}

}  // namespace
}  // namespace kbln
