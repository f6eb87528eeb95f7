// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/LiveSample.h"

#include <gtest/gtest.h>

#include <vector>

namespace kbln {
namespace {

// Checks how voltage readings, each taken along with the crane's state, build up into a sample and
// whether that sample may be recorded. Measured makes the crane state for one reading, and a test
// hands it to Take together with the voltage. A sample gets its wanted count when constructed, is
// filled reading by reading, and goes to JudgeSample with a limit for the voltage and a word on
// whether the boom must stand. The first test follows the filling and the loss, the second the
// verdict on a full sample.
CraneState Measured(long double length, long double angle, bool stale = false) {
    CraneState s;
    s.BoomLength = length;
    s.BoomAngle = angle;
    s.Stale = stale;
    return s;
}

// A sample is complete after the readings it wants, and no reading after
// that counts; an unanswered measurement ends it as lost, whatever came before.
TEST(LiveSample, TakesTheWantedFreshReadingsAndIsLostByAStaleOne) {
    LiveSample sample(3);
    sample.Take(2.50, Measured(20, 45));
    sample.Take(2.52, Measured(20, 45));
    EXPECT_FALSE(sample.Complete());
    sample.Take(2.54, Measured(20, 45));
    EXPECT_TRUE(sample.Complete());
    sample.Take(9.99, Measured(20, 45));
    EXPECT_EQ(sample.Count(), 3u);
    // 2.50, 2.52 and 2.54 average 2.52; had the late 9.99 counted, the mean would be 4.3875.
    EXPECT_NEAR(static_cast<double>(sample.Mean()), 2.52, 1e-15);

    LiveSample frozen(5);
    frozen.Take(2.66, Measured(14.15, 45));
    frozen.Take(2.66, Measured(14.15, 45, true));  // the recorder stopped answering
    EXPECT_TRUE(frozen.Complete());
    EXPECT_TRUE(frozen.Lost());
    // A fresh reading does not revive a lost sample: the count stays 1, with neither the stale
    // reading nor this one in it.
    frozen.Take(2.66, Measured(14.15, 45));
    EXPECT_EQ(frozen.Count(), 1u);
    EXPECT_EQ(JudgeSample(frozen, kSteadyPositionVolts, BoomMustStand::No), SampleVerdict::Lost);
    EXPECT_EQ(JudgeSample(LiveSample(5), kSteadyPositionVolts, BoomMustStand::No), SampleVerdict::Lost)
        << "no reading at all is nothing to record";
}

// Only a steady voltage is recorded: the converter's noise of a count or two
// passes, a sensor that still moves does not; the boom must stand only where
// the recording says so.
TEST(LiveSample, OnlyASteadyValueOfAStillBoomIsRecorded) {
    struct Reading {
        long double volts, length, angle;
    };
    const struct {
        const char* what;
        std::vector<Reading> readings;
        long double steady;
        BoomMustStand boom;
        SampleVerdict verdict;
    } cases[] = {
        {"a count of noise either way",
         {{2.5000, 20, 45}, {2.5025, 20, 45}, {2.4975, 20, 45}, {2.5025, 20, 45}, {2.5000, 20, 45}},
         kSteadyPositionVolts, BoomMustStand::No, SampleVerdict::Steady},
        {"two counts on the load sensor",
         {{1.200, 20, 45}, {1.205, 20, 45}, {1.195, 20, 45}, {1.205, 20, 45}, {1.195, 20, 45}},
         kSteadyLoadVolts, BoomMustStand::Still, SampleVerdict::Steady},
        {"a boom telescoping through the point",
         {{2.50, 20.0, 45}, {2.51, 20.05, 45}, {2.52, 20.1, 45}, {2.53, 20.15, 45}, {2.54, 20.2, 45}},
         kSteadyPositionVolts, BoomMustStand::No, SampleVerdict::Unsteady},
        {"a frozen-then-thawed jump",
         {{2.66, 20, 45}, {2.66, 20, 45}, {5.00, 20, 45}, {5.00, 20, 45}, {5.00, 20, 45}},
         kSteadyPositionVolts, BoomMustStand::No, SampleVerdict::Unsteady},
        {"a steady signal while luffing, at an unloaded node",
         {{1.20, 20, 45}, {1.20, 20, 45.3}, {1.20, 20, 45.6}, {1.20, 20, 45.9}, {1.20, 20, 46.2}},
         kSteadyLoadVolts, BoomMustStand::Still, SampleVerdict::BoomMoved},
        {"the same luffing where only the voltage counts",
         {{1.20, 20, 45}, {1.20, 20, 45.3}, {1.20, 20, 45.6}, {1.20, 20, 45.9}, {1.20, 20, 46.2}},
         kSteadyLoadVolts, BoomMustStand::No, SampleVerdict::Steady},
        {"a boom that telescoped", {{1.20, 20, 45}, {1.20, 20.2, 45}}, kSteadyLoadVolts, BoomMustStand::Still,
         SampleVerdict::BoomMoved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Sized to the row, so that the row with two readings completes as well as those with
        // five.
        LiveSample sample(c.readings.size());
        for (const Reading& r : c.readings) sample.Take(r.volts, Measured(r.length, r.angle));
        ASSERT_TRUE(sample.Complete());
        // The two luffing rows hold the same readings, 45 to 46.2 degrees at a constant 1.20 V,
        // and differ only in whether the boom must stand.
        EXPECT_EQ(JudgeSample(sample, c.steady, c.boom), c.verdict);
    }
}

}  // namespace
}  // namespace kbln
