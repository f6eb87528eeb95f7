// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/BoomGeometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "tests/support/BoomByCoordinates.h"

namespace kbln {
namespace {

TEST(BoomGeometry, ATriangleNeedsEachSideShorterThanTheOtherTwo) {
    const struct {
        long double a, b, c;
        bool possible;
    } cases[] = {
        {3.3, 1.35, 2.1, true}, {3.3, 1.35, 5.0, false},  {3.3, 1.35, 4.65, false},  // c = a + b
        {1, 3, 1.5, false},     {5, 1, 2, false},          {0, 1, 1, false},
        {-1, 2, 2, false},      {1, 1, 1.999, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b << " " << c.c);
        EXPECT_EQ(IsPossibleTriangle(c.a, c.b, c.c), c.possible);
    }
}

// At equality the three sides lie on one line: no triangle, whichever side
// is the long one. Sides that floating point holds exactly make the sum exact
// (3.3 + 1.35 is not 4.65 in binary), so the boundary itself is tested.
TEST(BoomGeometry, SidesWhereOneIsTheSumOfTheOthersMakeNoTriangle) {
    const long double sides[] = {1, 2, 3};
    std::array<int, 3> order{0, 1, 2};
    int orders = 0;
    do {
        const long double a = sides[order[0]], b = sides[order[1]], c = sides[order[2]];
        SCOPED_TRACE(testing::Message() << a << " " << b << " " << c);
        EXPECT_FALSE(IsPossibleTriangle(a, b, c));
        // Just short of equality the triangle exists.
        const long double longest = std::max({a, b, c});
        const long double shorter = std::nextafter(longest, 0.0L);
        EXPECT_TRUE(IsPossibleTriangle(a == longest ? shorter : a, b == longest ? shorter : b,
                                       c == longest ? shorter : c));
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));
    EXPECT_EQ(orders, 6);
}

TEST(BoomGeometry, ATelescopicCraneOfTheWorkedExample) {
    const BoomGeometry g{3.3L, 1.35L, 2.1L, 10, 0.12L};
    EXPECT_NEAR(BoomSensitivity(g, 10, 30), 0.1375L, 5e-5L);
    EXPECT_NEAR(BoomSensitivity(g, 10, 70), 0.3777L, 5e-5L);
    // Between the worked numbers, at a node of its own: the cylinder's lever
    // found from the mounts' coordinates.
    EXPECT_NEAR(BoomSensitivity(g, 20, 40), test::SensitivityByCoordinates({3.3L, 1.35L, 2.1L, 10, 0.12L}, 20, 40),
                1e-15L);
}

// Two matrices are the same while every cell in use shows the same three
// decimals: what a stored number loses of its last bits is no difference, a
// unit of the third decimal is, and a column not in use counts for nothing.
TEST(BoomGeometry, MatricesAreTheSameOnlyWhileEveryCellInUseShowsAlike) {
    const SensitivityNodes held = {{{0.412L, 0.655L, 1}, {0.35L, 0.52L, 9.9L}, {0.3L, 0.45L, 0.7L}}};
    const struct {
        const char* what;
        int i, j;
        long double by;
        int columns;
        bool same;
    } cases[] = {
        {"a unit of the third decimal", 1, 1, 0.001L, 3, false},
        {"a unit of the third decimal below", 0, 0, -0.001L, 3, false},
        {"a unit of the third decimal on the reference", 0, 2, 0.001L, 1, false},
        {"a tenth of a unit of the third decimal", 1, 1, 0.0001L, 3, true},
        {"a stored number's last bits on a cell near 10", 1, 2, 0.0003L, 3, true},
        {"a unit of the third decimal in a column not in use", 2, 0, 0.001L, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SensitivityNodes other = held;
        other[c.i][c.j] += c.by;
        EXPECT_EQ(SameAsShown(held, other, c.columns), c.same);
        EXPECT_EQ(SameAsShown(other, held, c.columns), c.same);
    }
}

// A right angle at the pivot (3, 4, 5) and no head offset: at 0° the boom
// mount sees the cylinder at arccos(3/5), so k = 0.8 × 3 / L; at 60° the pivot
// angle is 150°, the cylinder sqrt(25 + 24 cos 30°) long, and by the law of
// sines sin β = 4 sin 150° / d.
TEST(BoomGeometry, ARightAngledMountComputedByHand) {
    const BoomGeometry g{3, 4, 5, 0, 0};
    EXPECT_NEAR(BoomSensitivity(g, 10, 0), 0.24L, 1e-15L);
    EXPECT_NEAR(BoomSensitivity(g, 20, 0), 0.12L, 1e-15L);
    const long double d = std::sqrt(25 + 24 * std::cos(30 * std::acos(-1.0L) / 180));
    EXPECT_NEAR(BoomSensitivity(g, 10, 60), (4 * 0.5L / d) / 0.5L * 3 / 10, 1e-15L);
}

TEST(BoomGeometry, TheGridIsIndexedByLengthThenAngle) {
    const BoomGeometry g{3.3L, 1.35L, 2.1L, 10, 0.12L};
    const auto k = BoomSensitivities(g, {10, 20, 30}, {10, 40, 70});
    ASSERT_TRUE(k.has_value());
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ((*k)[i][j], BoomSensitivity(g, 10.0L + 10 * i, 10.0L + 30 * j)) << i << " " << j;
    EXPECT_FALSE(BoomSensitivities({3.3L, 1.35L, 5, 10, 0.12L}, {10, 20, 30}, {10, 40, 70}).has_value());
}

}  // namespace
}  // namespace kbln
