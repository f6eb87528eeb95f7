// SPDX-License-Identifier: GPL-3.0-or-later
// Where values land in a chart: round ticks over an axis, value <-> pixel,
// bars side by side and the bar that stands on zero at a value.

#include <gtest/gtest.h>

#include <cmath>

#include "report/ChartGeometry.h"

namespace kbln::chart {
namespace {

TEST(ChartGeometryTest, TicksAreRoundStepsWithinTheRange) {
    const struct {
        Range range;
        int intervals;
        long double step;
        std::vector<long double> ticks;
    } cases[] = {
        {{0, 26.25L}, 8, 5, {0, 5, 10, 15, 20, 25}},
        {{3.6L, 12.43L}, 8, 1, {4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {{0, 1}, 5, 0.2L, {0, 0.2L, 0.4L, 0.6L, 0.8L, 1}},
        {{-0.35L, 0.35L}, 5, 0.1L, {-0.3L, -0.2L, -0.1L, 0, 0.1L, 0.2L, 0.3L}},
        {{1000, 1000000}, 5, 200000, {200000, 400000, 600000, 800000, 1000000}},
        {{0, 6}, 8, 1, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.range.to));
        const long double step = TickStep(c.range, c.intervals);
        EXPECT_NEAR(static_cast<double>(step), static_cast<double>(c.step), 1e-12);
        const std::vector<long double> ticks = Ticks(c.range, step);
        ASSERT_EQ(ticks.size(), c.ticks.size());
        for (std::size_t k = 0; k < ticks.size(); ++k)
            EXPECT_NEAR(static_cast<double>(ticks[k]), static_cast<double>(c.ticks[k]), 1e-9) << k;
    }
    // A zero tick is a zero, not a "-0" that a number format would write.
    for (const long double t : Ticks({-1, 1}, 0.5L)) EXPECT_FALSE(t == 0 && std::signbit(t));
}

TEST(ChartGeometryTest, ARangeRoundedOutEndsOnItsTicks) {
    const struct {
        Range range, rounded;
    } cases[] = {
        {{0, 11.5L}, {0, 12}},
        {{0, 14.5L}, {0, 15}},  // 16 by the raw range's step of 2, but 16 is drawn in steps of 5
        {{0, 1150}, {0, 1200}},
        {{0.3L, 9.7L}, {0, 10}},
        {{5, 5}, {4, 6}},  // no span: one each side
        {{0, 5.75L}, {0, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.range.to));
        const Range r = RoundedOut(c.range, 5);
        EXPECT_NEAR(static_cast<double>(r.from), static_cast<double>(c.rounded.from), 1e-9);
        EXPECT_NEAR(static_cast<double>(r.to), static_cast<double>(c.rounded.to), 1e-9);
        const std::vector<long double> ticks = Ticks(r, TickStep(r, 5));
        EXPECT_NEAR(static_cast<double>(ticks.front()), static_cast<double>(r.from), 1e-9);
        EXPECT_NEAR(static_cast<double>(ticks.back()), static_cast<double>(r.to), 1e-9);
    }
}

TEST(ChartGeometryTest, ARangeWithoutSpanGetsOne) {
    EXPECT_EQ(Spanning(3, 8).from, 3);
    EXPECT_EQ(Spanning(8, 3).from, 3);
    EXPECT_EQ(Spanning(8, 3).to, 8);
    EXPECT_EQ(Spanning(0, 0).to, 1);
    EXPECT_EQ(Spanning(2.5L, 2.5L).to, 3.5L);
}

TEST(ChartGeometryTest, AxisNumbersHaveTheDecimalsOfTheirStep) {
    const struct {
        long double value, step;
        const char* text;
    } cases[] = {
        {25, 5, "25"}, {2.5L, 0.5L, "2.5"}, {-1e-12L, 0.2L, "0.0"}, {0.15L, 0.05L, "0.15"}, {200000, 100000, "200000"},
    };
    for (const auto& c : cases) EXPECT_EQ(TickText(c.value, c.step), c.text);
}

// A plot area from pixel 40 to 640 across and 20 to 420 down.
Plot Area(Range x, Range y) { return Plot({40, 20, 640, 420}, x, y); }

TEST(ChartGeometryTest, ValuesAndPixelsMapBothWays) {
    const Plot plot = Area({2, 14}, {0, 20});
    const struct {
        Point value, pixel;
    } cases[] = {
        {{2, 0}, {40, 420}},     // the corner of both minima: left, bottom
        {{14, 20}, {640, 20}},   // both maxima: right, top
        {{8, 10}, {340, 220}},   // the middle
        {{0, -5}, {-60, 520}},   // beyond the ranges, on along the same lines
    };
    for (const auto& c : cases) {
        const Point p = plot.PixelOf(c.value);
        EXPECT_NEAR(static_cast<double>(p.x), static_cast<double>(c.pixel.x), 1e-9);
        EXPECT_NEAR(static_cast<double>(p.y), static_cast<double>(c.pixel.y), 1e-9);
        EXPECT_NEAR(static_cast<double>(plot.x.Value(p.x)), static_cast<double>(c.value.x), 1e-9);
        EXPECT_NEAR(static_cast<double>(plot.y.Value(p.y)), static_cast<double>(c.value.y), 1e-9);
    }
    const std::vector<Point> line = PixelsOf(plot, {{2, 0}, {8, 10}});
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[1].x, 340);
    EXPECT_EQ(line[1].y, 220);
}

TEST(ChartGeometryTest, BarsStandSideBySideFromZeroToTheirValues) {
    const Plot plot = Area({0, 12}, {0, 400});
    const struct {
        int bar;
        long double value;
        Box box;
    } cases[] = {
        {0, 100, {42, 320, 88, 420}},
        {11, 400, {592, 20, 638, 420}},
        {5, 0, {292, 420, 338, 420}},
        {3, -100, {192, 420, 238, 520}},  // below zero it hangs from it
    };
    for (const auto& c : cases) {
        const Box b = BarBox(plot, c.bar, c.value, 2);
        EXPECT_EQ(b.left, c.box.left) << c.bar;
        EXPECT_EQ(b.top, c.box.top) << c.bar;
        EXPECT_EQ(b.right, c.box.right) << c.bar;
        EXPECT_EQ(b.bottom, c.box.bottom) << c.bar;
    }
}

TEST(ChartGeometryTest, TheStandingBarIsHeldInThePlotAndSeenAtAnyValue) {
    const Plot plot = Area({4, 16}, {0, 25});  // 50 px a metre, 16 px a tonne
    const StandingBar bar{10, 4, 0};
    const struct {
        Point value;
        long double centre, height;
    } cases[] = {
        {{10, 5}, 340, 80},
        {{10, 0.01L}, 340, 4},            // at least four pixels
        {{10, -3}, 340, 4},               // a load below zero too
        {{-50, 5}, 40, 80},               // the radius held at the left end
        {{1000, 5}, 640, 80},             // and at the right end
        {{10, 100}, 340, 420},            // no higher than the picture's top
        {{NAN, NAN}, 40, 4},              // no number: the least, leftmost
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.value.x));
        const Box b = StandingBarBox(plot, c.value, bar);
        EXPECT_EQ(b.bottom, 420) << "on the zero of the load";
        EXPECT_NEAR(static_cast<double>(b.Height()), static_cast<double>(c.height), 1e-9);
        EXPECT_NEAR(static_cast<double>((b.left + b.right) / 2), static_cast<double>(c.centre), 1e-9);
        EXPECT_EQ(b.Width(), 10);
    }
}

}  // namespace
}  // namespace kbln::chart
