// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Interpolation.h"

#include <gtest/gtest.h>

#include "settings/Layout.h"

namespace kbln {
namespace {

namespace A = SettingsAddr;

// An absolute tolerance, not a relative one. At a result of 40 it is 2.5e-17 of the value, finer
// than a 64-bit double can resolve, so an inexact result passes there only where long double is
// wider than that.
constexpr long double kTight = 1e-15L;

// The value to limit is the middle argument and the bounds may come in either order: 10, 15, 5
// gives 10. An interval of no width returns its bound, as 3, 8, 3 does. The result is one of the
// arguments, so exact comparison holds.
TEST(ClampBetween, LimitsToTheIntervalWhicheverBoundIsSmaller) {
    const struct {
        long double a, v, b, expected;
    } cases[] = {
        {10, 15, 5, 10}, {5, 3, 10, 5},  {5, 7, 10, 7},   {10, 7, 5, 7},
        {10, 3, 5, 5},   {5, 12, 10, 10}, {-2, -2, 4, -2}, {3, 8, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.v << " " << c.b);
        EXPECT_EQ(ClampBetween(c.a, c.v, c.b), c.expected);
    }
}

// By magnitude -3 would win over 2; the sign has to count.
TEST(ClampBetween, LargerAndSmallerGoByValueNotByPosition) {
    EXPECT_EQ(Larger(-3, 2), 2);
    EXPECT_EQ(Larger(2, -3), 2);
    EXPECT_EQ(Smaller(-3, 2), -3);
    EXPECT_EQ(Smaller(2, -3), -3);
}

// Equality with either neighbour fails, and there is no tolerance: a middle 1e-7 above a falling
// pair is rejected, while a step of 1e-6 is enough to pass. A middle of 0 is an ordinary value.
TEST(MiddleStrictlyBetween, HoldsForThreePointsThatRiseOrFallStrictly) {
    const struct {
        const char* what;
        long double first, middle, last;
        bool holds;
    } cases[] = {
        {"rising", 0.5L, 2.5L, 4.5L, true},
        {"falling", 4.5L, 2.5L, 0.5L, true},
        {"rising through zero", -1, 0, 1e-6L, true},
        {"middle equal to the first", 1, 1, 3, false},
        {"middle equal to the last", 1, 3, 3, false},
        {"falling onto an equal last", 3, 1, 1, false},
        {"all three equal", 2, 2, 2, false},
        {"outer two equal", 2, 3, 2, false},
        {"middle above both", 1, 5, 3, false},
        {"middle below both", 3, 0, 1, false},
        {"middle just above a falling pair", 3, 3.0000001L, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MiddleStrictlyBetween(c.first, c.middle, c.last), c.holds);
    }
}

// The fields stand in the argument order of the fit functions, so a braced list reads like the
// call it feeds. Reordering them would silently swap coordinates in the tables below.
struct Points3 {
    long double x1, y1, x2, y2, x3, y3;
};

TEST(RationalFit3, SolvesTheCurveThroughThreePoints) {
    // r = 1, q = 1, p = 0: y = x / (1 + x).
    EXPECT_NEAR(RationalFit3(0, 0, 1, 0.5L, 3, 0.75L, 2), 2.0L / 3, kTight);
    // 7 lies beyond the last point at 3, so the curve is continued there and not held at 0.75.
    EXPECT_NEAR(RationalFit3(0, 0, 1, 0.5L, 3, 0.75L, 7), 7.0L / 8, kTight);
}

TEST(RationalFit3, PassesThroughEachOfItsPoints) {
    const Points3 sets[] = {
        {0, 0, 1, 0.5L, 3, 0.75L},
        {1, 10, 2, 20, 3, 30},
        {5, 30, 10, 20, 20, 12},
        {3, 0.1L, 1, 0.9L, 2, 0.4L},  // the points need not be in order
    };
    for (const auto& s : sets) {
        SCOPED_TRACE(testing::Message() << s.x1 << " " << s.x2 << " " << s.x3);
        // Only the first pair names its type; the braced ones after it take theirs from it, so one
        // named pair has to stay in the list.
        for (const auto& [x, y] : {std::pair{s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}})
            EXPECT_NEAR(RationalFit3(s.x1, s.y1, s.x2, s.y2, s.x3, s.y3, x), y, 1e-14L);
    }
}

// Here y = 10x, which the rational form reaches only as a limiting case. The second check
// continues the line to the far side of the first point.
TEST(RationalFit3, CollinearPointsGiveTheirStraightLine) {
    EXPECT_NEAR(RationalFit3(1, 10, 2, 20, 3, 30, 2.5L), 25, kTight);
    EXPECT_NEAR(RationalFit3(1, 10, 2, 20, 3, 30, -4), -40, kTight);
}

// Zero stands for "no curve" and is exact. It is returned even where a value might be expected:
// three points at 7 give 0, not 7, and at the pole x3 = 4 the result is 0 although that point's
// own y is 8. A caller cannot tell this from a true zero.
TEST(RationalFit3, DegeneratePointsGiveZero) {
    const struct {
        const char* what;
        Points3 p;
        long double x;
    } cases[] = {
        {"three equal y-values", {1, 7, 2, 7, 4, 7}, 3},
        {"x1 = x2", {2, 1, 2, 5, 4, 9}, 3},
        {"x1 and x2 closer than 1e-10", {2, 1, 2 + 1e-11L, 5, 4, 9}, 3},
        {"y1 = y2, at x3 (the pole)", {1, 5, 2, 5, 4, 8}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RationalFit3(c.p.x1, c.p.y1, c.p.x2, c.p.y2, c.p.x3, c.p.y3, c.x), 0);
    }
}

// A curve of this form through (1, 5) and (2, 5) can only be flat, so the third point (4, 8) is
// missed and leaves just a pole at x = 4. Even 0.001 away from it the result is still 5.
TEST(RationalFit3, EqualFirstTwoValuesGiveThatValueAwayFromX3) {
    for (long double x : {0.0L, 1.0L, 3.0L, 3.999L, 10.0L})
        EXPECT_NEAR(RationalFit3(1, 5, 2, 5, 4, 8, x), 5, 1e-12L) << x;
}

// All three sets lie on y = x * x; the last one lists its points out of order.
TEST(QuadraticFit3, SolvesTheParabolaThroughThreePoints) {
    EXPECT_NEAR(QuadraticFit3(1, 1, 2, 4, 3, 9, 4), 16, kTight);
    EXPECT_NEAR(QuadraticFit3(1, 1, 2, 4, 3, 9, -2), 4, kTight);
    EXPECT_NEAR(QuadraticFit3(3, 9, 1, 1, 2, 4, 0.5L), 0.25L, kTight);
}

// The three sets cover x1 = x2, x2 = x3 and x1 = x3 in turn.
TEST(QuadraticFit3, TwoEqualAbscissaeGiveZero) {
    const Points3 cases[] = {{2, 1, 2, 4, 3, 9}, {1, 1, 3, 4, 3, 9}, {3, 1, 2, 4, 3, 9}};
    for (const auto& p : cases) EXPECT_EQ(QuadraticFit3(p.x1, p.y1, p.x2, p.y2, p.x3, p.y3, 4), 0);
}

// D is x2 - x1, and a step smaller than 1e-7 is widened to that size with its sign kept. With D =
// 5e-8 the slope becomes 2 / 1e-7, giving 1 + 20000000 at x = 6; unguarded it would be twice as
// steep.
TEST(LinearFit2, LineThroughTwoPointsWithAGuardedAbscissaStep) {
    const struct {
        long double x1, y1, x2, y2, x, expected;
    } cases[] = {
        {2, 10, 4, 20, 3, 15},
        {4, 20, 2, 10, 0, 0},
        {5, 1, 5, 3, 6, 20000001},            // D = 0 is taken as +1e-7
        {5, 1, 5 - 5e-8L, 3, 6, -19999999},   // a small negative D as -1e-7
        {5, 1, 5 + 5e-8L, 3, 6, 20000001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << " " << c.x2 << " " << c.x);
        EXPECT_NEAR(LinearFit2(c.x1, c.y1, c.x2, c.y2, c.x), c.expected, 1e-9L);
    }
}

// A settings image with the calibration points of a telescopic boom:
// lengths 10, 20, 30 m and angles 0, 30, 60 degrees.
class SurfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        PutPoints(A::LengthPoints, {10, 20, 30});
        PutPoints(A::AnglePoints, {0, 30, 60});
        image.PutByte(A::BoomTelescopic, 255);
    }
    void PutPoints(std::uint16_t base, std::initializer_list<long double> values) {
        int k = 0;
        for (long double v : values) image.PutReal24(A::Point(base, k++), v);
    }
    // Fills surface `base` with f(i, j) over length point i and angle point j.
    template <class F>
    void PutSurface(std::uint16_t base, F f) {
        // A row takes 18 bytes and a number 3, so f(1, 2) goes to base + 24. Each row writes 9
        // bytes and leaves the other 9 alone, which lets two interleaved surfaces be filled one
        // after the other.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) image.PutReal24(base + 18 * i + 3 * j, f(i, j));
    }
    SettingsImage image;
};

// Between the points both curves follow a function that their own shape
// reproduces: a plane for the rational curves, squares for the parabolas.
// The load offsets and sensitivities interleave row by row and must not mix.
TEST_F(SurfaceTest, InterpolatesOverAngleThenLength) {
    // Both functions yield whole numbers or halves here, which Real24 holds exactly; otherwise the
    // 1e-12 tolerances would not be met.
    PutSurface(A::LoadOffsetsBase, [](int i, int j) { return 1.0L * j * j + 2.0L * i * i; });
    PutSurface(A::LoadSensitivitiesBase, [](int i, int j) { return 2 + i + 0.5L * j; });
    // Angle 45 is angle point 1.5, length 25 is length point 1.5.
    EXPECT_NEAR(QuadraticSurface(A::LoadOffsetsBase, 45, 25, image), 2.25L + 4.5L, 1e-12L);
    EXPECT_NEAR(RationalSurface(A::LoadSensitivitiesBase, 45, 25, image), 2 + 1.5L + 0.75L, 1e-12L);
    // Angle point 2 and length point 0 give 4 + 0. With the two axes exchanged the result would be
    // 8.
    EXPECT_NEAR(QuadraticSurface(A::LoadOffsetsBase, 60, 10, image), 4, 1e-12L);
    EXPECT_NEAR(RationalSurface(A::LoadSensitivitiesBase, 0, 30, image), 4, 1e-12L);
}

// The other two rows hold 1000 and -50, so any share of them would show at once. The angle is
// still interpolated: 1.5 squared is 2.25, and 2 + 0.75 is 2.75.
TEST_F(SurfaceTest, BoomOfConstantLengthUsesTheFirstRowAlone) {
    image.PutByte(A::BoomTelescopic, 0);
    PutSurface(A::LoadOffsetsBase, [](int i, int j) { return i == 0 ? 1.0L * j * j : 1000.0L; });
    PutSurface(A::LoadSensitivitiesBase, [](int i, int j) { return i == 0 ? 2 + 0.5L * j : -50.0L; });
    for (long double length : {10.0L, 25.0L, 1e6L}) {
        SCOPED_TRACE(length);
        EXPECT_NEAR(QuadraticSurface(A::LoadOffsetsBase, 45, length, image), 2.25L, 1e-12L);
        EXPECT_NEAR(RationalSurface(A::LoadSensitivitiesBase, 45, length, image), 2.75L, 1e-12L);
    }
}

// Two rows of a capacity table: (radius, capacity) points of a truck crane.
class CapacityAtTest : public SurfaceTest {
protected:
    void SetUp() override {
        SurfaceTest::SetUp();
        PutRow(0, 20, {5, 10, 20}, {30, 20, 12});
        PutRow(1, 30, {5, 10, 20}, {24, 16, 9.5L});
        PutRow(2, 40, {4, 8, 16}, {2, 1.5L, 1});  // the slot after the last filled row
        // Rows 0 and 1 count as filled. Row 2 lies past the count but holds known values, so a
        // read of that slot can be recognised.
        image.PutByte(A::CapacityRowCount, 2);
    }
    void PutRow(int row, long double length, std::initializer_list<long double> radii,
                std::initializer_list<long double> loads) {
        const std::uint16_t at = A::CapacityRow(row);
        image.PutReal24(at + A::CapacityRowLength, length);
        PutPoints(at + A::CapacityRowRadii, radii);
        PutPoints(at + A::CapacityRowLoads, loads);
    }
};

// The curve itself is not used here: row 0 continued to radius 0 would give 60, twice its first
// capacity.
TEST_F(CapacityAtTest, BelowTheFirstRadiusGivesTheFirstCapacity) {
    for (long double radius : {4.999L, 0.0L, -3.0L}) {
        EXPECT_EQ(CapacityAt(0, radius, image), 30) << radius;
        EXPECT_EQ(CapacityAt(1, radius, image), 24) << radius;
    }
}

// At radius 5 the curve meets the constant part, 60 / 2 = 30, so there is no jump. There is no
// upper limit to match the lower one: radius 25 gives 10 and is not held at 12.
TEST_F(CapacityAtTest, FollowsTheRowsCurveFromTheFirstRadiusOn) {
    const struct {
        int row;
        long double radius, expected;
    } cases[] = {
        {0, 5, 30}, {0, 10, 20}, {0, 20, 12},
        {1, 5, 24}, {1, 10, 16}, {1, 20, 9.5L},
        // Row 0 is y = 60 / (1 + x / 5), and goes on beyond its last radius.
        {0, 7.5L, 24}, {0, 25, 10}, {0, 40, 60.0L / 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << " " << c.radius);
        EXPECT_NEAR(CapacityAt(c.row, c.radius, image), c.expected, 1e-12L);
    }
}

// With a count of 2 the highest index is 2 itself, not 1. Radius 8 gives a different capacity in
// each of the three rows, so equal results mean the same row was read.
TEST_F(CapacityAtTest, RowIndexIsLimitedToTheFilledRowsAndTheSlotAfterThem) {
    const struct {
        std::int32_t row, readsRow;
    } cases[] = {{-1, 0}, {-100000, 0}, {1, 1}, {2, 2}, {3, 2}, {1000000, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(CapacityAt(c.row, 8, image), CapacityAt(c.readsRow, 8, image));
    }
    // The loop compares the function with itself; this fixed value ties index 2 to the contents of
    // row 2.
    EXPECT_NEAR(CapacityAt(2, 8, image), 1.5L, 1e-12L);
}

// An erased settings area counts 255 rows; the table holds 100.
TEST_F(CapacityAtTest, RowCountBeyondTheTableReadsItsLastRow) {
    // The limit is the smaller of the count and the last table index, 99. Radius 6 is the middle
    // point of row 99, so its capacity of 6 shows that row was read.
    image.PutByte(A::CapacityRowCount, 255);
    PutRow(99, 50, {3, 6, 9}, {7, 6, 5});
    EXPECT_EQ(LastCapacityRow(image), 99);
    for (std::int32_t row : {99, 100, 254, 255}) EXPECT_NEAR(CapacityAt(row, 6, image), 6, 1e-12L) << row;
}

// A minus sign counts towards the width, so -12 in 5 gets two spaces. A zero or negative width
// adds nothing.
TEST(PadLeft, IntegersGetSpacesUpToTheWidthAndAreNeverCut) {
    const struct {
        long long value;
        int width;
        const char* text;
    } cases[] = {
        {7, 2, " 7"}, {-12, 5, "  -12"}, {12345, 3, "12345"}, {42, 2, "42"}, {0, 0, "0"}, {5, -3, "5"},
    };
    for (const auto& c : cases) EXPECT_EQ(PadLeft(c.value, c.width), c.text) << c.value << " " << c.width;
}

TEST(PadLeft, FormattedNumbersCountCharactersNotBytes) {
    EXPECT_EQ(PadLeft("##0.00", 1.5L, 6), "  1.50");
    EXPECT_EQ(PadLeft("##0.00", 1234.5L, 6), "1234.50");
    EXPECT_EQ(PadLeft("##0.00", -3.25L, 6), " -3.25");
    // The text has five characters but six bytes in UTF-8, so counting bytes would add one space
    // instead of two.
    EXPECT_EQ(PadLeft("0.0 т", 2.5L, 7), "  2.5 т");
}

}  // namespace
}  // namespace kbln
