// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/TestLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

namespace kbln {
namespace {

// The loads read with the boom standing still at 20 m and 45°.
LiveSample ReadingsOf(std::initializer_list<long double> loads) {
    LiveSample r(kTestLoadMeasurements);
    for (long double load : loads) r.Add(load, 20, 45);
    return r;
}

TEST(TestLoad, TheReadingsGiveTheirMeanAndSpread) {
    const LiveSample r = ReadingsOf({6.80, 6.73, 6.77, 6.75, 6.79, 6.74, 6.78, 6.76, 6.77, 6.76});
    EXPECT_EQ(r.Count(), 10u);
    EXPECT_TRUE(r.Complete());
    EXPECT_NEAR(static_cast<double>(r.Mean()), 6.765, 1e-12);
    EXPECT_EQ(r.Lowest(), static_cast<long double>(6.73));
    EXPECT_EQ(r.Highest(), static_cast<long double>(6.80));
    // The sample standard deviation, by hand: squares of the deviations from 6.765.
    long double squares = 0;
    for (long double d : {0.035, -0.035, 0.005, -0.015, 0.025, -0.025, 0.015, -0.005, 0.005, -0.005}) squares += d * d;
    EXPECT_NEAR(static_cast<double>(r.Spread()), std::sqrt(static_cast<double>(squares / 9)), 1e-9);
    EXPECT_EQ(ReadingsOf({5}).Spread(), 0);
    EXPECT_FALSE(ReadingsOf({1, 2, 3}).Complete());
    // Negative readings too: the lowest is not held at zero.
    EXPECT_EQ(ReadingsOf({-0.5, 0.25}).Lowest(), -0.5L);
}

TEST(TestLoad, OnlyASteadyVisibleLoadIsScaledBy) {
    const struct {
        std::initializer_list<long double> loads;
        long double mass;
        TestLoadVerdict verdict;
    } cases[] = {
        {{6.73, 6.80, 6.77}, 8, TestLoadVerdict::Steady},  // within 0.04 t of each other
        // Two readings 0.2 t apart deviate by 0.1414 t; 2 % of 8 t is 0.16 t.
        {{6.70, 6.922}, 8, TestLoadVerdict::Steady},
        {{6.70, 6.930}, 8, TestLoadVerdict::Swinging},
        {{5.0, 7.5, 6.0}, 8, TestLoadVerdict::Swinging},
        {{0, 0, 0}, 8, TestLoadVerdict::NotSeen},
        {{-0.02, -0.01}, 3, TestLoadVerdict::NotSeen},
        {{}, 8, TestLoadVerdict::NotSeen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.loads.size() << " readings, " << c.mass << " t");
        EXPECT_EQ(JudgeTestLoad(ReadingsOf(c.loads), c.mass, kPlausibleNormFactor), c.verdict);
    }
    // A recorder that froze halfway: what it gave before is no load to scale by.
    LiveSample frozen(kTestLoadMeasurements);
    for (long double load : {6.77, 6.77, 6.77}) frozen.Add(load, 20, 45);
    CraneState stale;
    stale.Stale = true;
    frozen.Take(6.77, stale);
    EXPECT_EQ(JudgeTestLoad(frozen, 8, kPlausibleNormFactor), TestLoadVerdict::Lost);
}

// A load read while the boom telescoped or luffed, or one that the reading
// would have to be multiplied by more than 3 (or less than 1/3) to show, or 4
// at a node, is not scaled by: the boom stood nowhere, or another load hangs
// than the one typed, or none.
TEST(TestLoad, AMovingBoomOrAnImplausibleFactorIsNotScaledBy) {
    struct Reading {
        long double load, length, angle;
    };
    const struct {
        const char* what;
        std::initializer_list<Reading> readings;
        long double mass;
        TestLoadVerdict verdict;
        long double plausible = kPlausibleNormFactor;
    } cases[] = {
        {"a boom still within its limits", {{2.5, 20, 45}, {2.5, 20.09, 45.5}}, 2.5, TestLoadVerdict::Steady},
        {"a boom that telescoped", {{2.5, 20, 45}, {2.5, 20.2, 45}}, 2.5, TestLoadVerdict::BoomMoved},
        {"a boom that luffed", {{2.5, 20, 45}, {2.5, 20, 45.75}}, 2.5, TestLoadVerdict::BoomMoved},
        {"three times the reading", {{2.5, 20, 45}}, 7.5, TestLoadVerdict::Steady},
        {"more than three times", {{2.5, 20, 45}}, 7.51, TestLoadVerdict::Implausible},
        {"just over a third", {{3, 20, 45}}, 1.01, TestLoadVerdict::Steady},
        {"less than a third", {{3, 20, 45}}, 0.99, TestLoadVerdict::Implausible},
        {"an empty hook that reads a little", {{0.03, 20, 45}}, 2.5, TestLoadVerdict::Implausible},
        {"a mass typed ten times too large", {{2.5, 20, 45}}, 25, TestLoadVerdict::Implausible},
        {"four times, at a node", {{2.5, 20, 45}}, 10, TestLoadVerdict::Steady, kPlausibleNodeFactor},
        {"more than four times, at a node", {{2.5, 20, 45}}, 10.01, TestLoadVerdict::Implausible, kPlausibleNodeFactor},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LiveSample r(kTestLoadMeasurements);
        for (const Reading& reading : c.readings) r.Add(reading.load, reading.length, reading.angle);
        EXPECT_EQ(JudgeTestLoad(r, c.mass, c.plausible), c.verdict);
    }
}

// The reading at a node is its sensitivity times the normalisation; the
// reference node's sensitivity stays 1.
long double Reading(const Sensitivities& s, int i, int j) { return s.nodes[i][j] * s.loadNorm; }

TEST(TestLoad, RefiningScalesTheReadingAtTheRefinedNodesAloneWhateverTheOrder) {
    const Sensitivities start{{{{0.9, 0.95, 1.0}, {0.7, 0.8, 0.85}, {0.5, 0.6, 0.65}}}, 2.0};
    NodeFlags middle{}, reference{};
    middle[1][1] = true;
    reference[kReferenceLength][kReferenceAngle] = true;

    const Sensitivities atMiddle = RefineAtNodes(start, middle, 1.1L);
    EXPECT_EQ(atMiddle.loadNorm, 2.0L);
    EXPECT_NEAR(static_cast<double>(Reading(atMiddle, 1, 1)), 0.8 * 2 * 1.1, 1e-15);
    EXPECT_EQ(Reading(atMiddle, 2, 2), Reading(start, 2, 2));

    const Sensitivities atReference = RefineAtNodes(start, reference, 0.9L);
    EXPECT_EQ(atReference.nodes[kReferenceLength][kReferenceAngle], 1.0L);
    EXPECT_NEAR(static_cast<double>(atReference.loadNorm), 1.8, 1e-15);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!reference[i][j]) {
                EXPECT_NEAR(static_cast<double>(Reading(atReference, i, j)), static_cast<double>(Reading(start, i, j)),
                            1e-15)
                    << i << ", " << j;
            }

    // Middle then reference reads as reference then middle.
    const Sensitivities one = RefineAtNodes(RefineAtNodes(start, middle, 1.1L), reference, 0.9L);
    const Sensitivities other = RefineAtNodes(RefineAtNodes(start, reference, 0.9L), middle, 1.1L);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(static_cast<double>(Reading(one, i, j)), static_cast<double>(Reading(other, i, j)), 1e-15);
}

}  // namespace
}  // namespace kbln
