// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/CraneState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "settings/Layout.h"
#include "sim/Faults.h"
#include "sim/RecorderMemory.h"
#include "support/SimulatedLink.h"

namespace kbln {
namespace {

namespace A = SettingsAddr;

void PutPoints(SettingsImage& image, std::uint16_t base, std::initializer_list<long double> values) {
    int k = 0;
    for (long double v : values) image.PutReal24(A::Point(base, k++), v);
}

// A telescopic crane with every sensor calibrated: boom 10..30 m over 1..3 V,
// angle 0..60 degrees over 1..5 V, two capacity rows, azimuth 0..180 degrees
// over 1..3 V.
SettingsImage CalibratedCrane() {
    SettingsImage image;
    for (std::uint16_t flag : {A::BoomTelescopic, A::RodCompensation, A::LoadByPressure, A::AzimuthFitted})
        image.PutByte(flag, 255);
    image.PutByte(A::ChartSelectByte, 0);
    image.PutReal24(A::SupplyVolts, 10);
    image.PutReal24(A::RodRatio, 0.5L);
    PutPoints(image, A::LengthPointVolts, {1, 2, 3});
    PutPoints(image, A::LengthPoints, {10, 20, 30});
    PutPoints(image, A::AnglePointVolts, {1, 3, 5});
    PutPoints(image, A::AnglePoints, {0, 30, 60});
    for (int i = 0; i < 3; ++i) {
        PutPoints(image, A::LoadOffsets(i, 0), {1, 1, 1});
        PutPoints(image, A::LoadSensitivities(i, 0), {2 + 0.1L * i, 2.5L + 0.1L * i, 3 + 0.1L * i});
    }
    image.PutReal24(A::LoadNorm, 1);
    PutPoints(image, A::DeflectionAngles, {0.1L, 0.2L, 0.3L});
    PutPoints(image, A::RadiusNorms, {0.1L, 0.3L});
    image.PutReal24(A::RadiusOffset, -1);
    image.PutByte(A::CapacityRowCount, 2);
    const struct {
        long double length, c1, c2, c3;
    } rows[] = {{20, 30, 20, 12}, {30, 24, 16, 9.6L}};
    for (int r = 0; r < 2; ++r) {
        const std::uint16_t at = A::CapacityRow(r);
        image.PutReal24(at + A::CapacityRowLength, rows[r].length);
        PutPoints(image, at + A::CapacityRowRadii, {5, 10, 20});
        PutPoints(image, at + A::CapacityRowLoads, {rows[r].c1, rows[r].c2, rows[r].c3});
    }
    PutPoints(image, A::AzimuthPointVolts, {1, 2, 3});
    PutPoints(image, A::AzimuthPoints, {0, 90, 180});
    return image;
}

// Words in RAM order 32, 34, ..., 46: with the reference word 1000 a count is
// 0.01 V.
constexpr std::array<std::uint16_t, 8> kCraneWords{1000, 400, 250, 300, 200, 100, 0, 0};

enum Word { Ref, Pressure, Length, Angle, Azimuth, Rod };

class CraneStateTest : public ::testing::Test {
protected:
    CraneState Compute() {
        CraneState state;
        ComputeCraneState(raw, image, state);
        return state;
    }
    SettingsImage image = CalibratedCrane();
    RawReadings raw{kCraneWords, 0};
};

// Figures are compared to half a unit of their last digit. The settings hold
// Real24 numbers of 16 significant bits, truncated: the deflection
// coefficients 0.1, 0.2, 0.3 are held as 0.0999985, 0.199997, 0.299995 and
// the capacity 9.6 as 9.59985. Exact decimals would make the deflected angle
// 31.4344 and the capacity 9.4261; the numbers the recorder keeps give
// 31.4343 and 9.4259.
TEST_F(CraneStateTest, CompleteComputation) {
    raw.Inputs = 0x82;
    const CraneState s = Compute();
    EXPECT_EQ(s.RefWord, 1000);
    EXPECT_EQ(s.Inputs, 0x82);
    EXPECT_EQ(s.Words, kCraneWords);
    EXPECT_NEAR(s.VoltsPerCount, 0.01L, 5e-17L);
    EXPECT_NEAR(s.PressureVolts, 4, 1e-15L);
    EXPECT_NEAR(s.LengthVolts, 2.5L, 1e-15L);
    EXPECT_NEAR(s.AngleVolts, 3, 1e-15L);
    EXPECT_NEAR(s.AzimuthVolts, 2, 1e-15L);
    EXPECT_NEAR(s.RodVolts, 1, 1e-15L);
    EXPECT_NEAR(s.NetPressureVolts, 3.5L, 1e-15L);
    EXPECT_NEAR(s.BoomLength, 25, 1e-12L);
    EXPECT_NEAR(s.BoomAngle, 30, 1e-12L);
    EXPECT_NEAR(s.Load, 6.625L, 5e-4L);
    EXPECT_NEAR(s.DeflectedAngle, 31.4343L, 5e-5L);
    EXPECT_NEAR(s.Radius, 20.4613L, 5e-5L);
    EXPECT_EQ(s.ChartRow, 1);
    EXPECT_NEAR(s.Capacity, 9.4259L, 5e-5L);
    EXPECT_NEAR(s.LoadPercent, 70.284L, 5e-4L);
    EXPECT_NEAR(s.Azimuth, 90, 1e-12L);
}

TEST_F(CraneStateTest, LowReferenceWordMakesEachCountAVolt) {
    const struct {
        std::uint16_t refWord;
        long double supply, voltsPerCount, tolerance;
    } cases[] = {
        {0, 10, 1, 0}, {200, 10, 1, 0}, {201, 10.05L, 0.05L, 1e-5L}, {1000, 10, 0.01L, 1e-18L},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refWord);
        raw.Words[Ref] = c.refWord;
        image.PutReal24(A::SupplyVolts, c.supply);
        const CraneState s = Compute();
        EXPECT_NEAR(s.VoltsPerCount, c.voltsPerCount, c.tolerance);
        EXPECT_EQ(s.PressureVolts, 400 * s.VoltsPerCount);
        EXPECT_EQ(s.RodVolts, 100 * s.VoltsPerCount);
    }
}

// Length and angle stop at the end points of their calibration; the azimuth
// follows its curve beyond them.
TEST_F(CraneStateTest, SensorVoltagesOutsideTheCalibrationRange) {
    const struct {
        Word word;
        std::uint16_t count;
        long double CraneState::*field;
        long double expected;
    } cases[] = {
        {Length, 50, &CraneState::BoomLength, 10},   {Length, 400, &CraneState::BoomLength, 30},
        {Angle, 50, &CraneState::BoomAngle, 0},      {Angle, 900, &CraneState::BoomAngle, 60},
        {Azimuth, 400, &CraneState::Azimuth, 270},   {Azimuth, 50, &CraneState::Azimuth, -45},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.word << " " << c.count);
        raw = {kCraneWords, 0};
        raw.Words[c.word] = c.count;
        EXPECT_NEAR(Compute().*c.field, c.expected, 1e-12L);
    }
}

// A boom of constant length: the first length point, the first row of each
// load surface, the first deflection coefficient and radius correction, and
// capacity row 0 although the boom is longer than that row.
TEST_F(CraneStateTest, BoomOfConstantLengthUsesTheFirstLengthPointThroughout) {
    image.PutByte(A::BoomTelescopic, 0);
    image.PutReal24(A::CapacityRow(0) + A::CapacityRowLength, 5);
    const CraneState s = Compute();
    EXPECT_NEAR(s.BoomLength, 10, 1e-12L);
    EXPECT_NEAR(s.Load, 2.5L * 2.5L, 1e-12L);
    EXPECT_EQ(s.ChartRow, 0);
    EXPECT_NEAR(s.DeflectedAngle, 30.5413L, 5e-5L);
    EXPECT_NEAR(s.Radius, 7.6634L, 5e-5L);

    // Nothing that belongs to the other length points changes the result.
    raw.Words[Length] = 400;
    PutPoints(image, A::LengthPointVolts, {0.5L, 0.7L, 0.9L});
    PutPoints(image, A::DeflectionAngles + 3, {7, -7});
    image.PutReal24(A::RadiusNorms + 3, 40);
    for (int i = 1; i < 3; ++i) {
        PutPoints(image, A::LoadOffsets(i, 0), {-3, 8, 2});
        PutPoints(image, A::LoadSensitivities(i, 0), {9, -1, 4});
    }
    const CraneState t = Compute();
    for (auto field : {&CraneState::BoomLength, &CraneState::Load, &CraneState::DeflectedAngle, &CraneState::Radius,
                       &CraneState::Capacity})
        EXPECT_EQ(t.*field, s.*field);
    EXPECT_EQ(t.ChartRow, 0);
}

TEST_F(CraneStateTest, RopeForceLoadIgnoresTheRodCompensation) {
    image.PutByte(A::LoadByPressure, 0);
    const struct {
        std::uint8_t compensation;
        long double netVolts;
    } cases[] = {{255, 3.5L}, {0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.compensation});
        image.PutByte(A::RodCompensation, c.compensation);
        const CraneState s = Compute();
        EXPECT_NEAR(s.NetPressureVolts, c.netVolts, 1e-15L);
        EXPECT_NEAR(s.Load, (4 - 1) * 2, 1e-12L);  // the single offset and sensitivity at [0][0]
    }
}

// With the first radius beyond the current one the capacity is the first
// capacity of the row as it stands.
TEST_F(CraneStateTest, CapacityNeverComesCloserToZeroThanOneKilogram) {
    PutPoints(image, A::CapacityRow(1) + A::CapacityRowRadii, {50, 60, 70});
    const struct {
        long double firstCapacity, capacity;
    } cases[] = {{0, 0.001L}, {0.0009L, 0.001L}, {-0.0009L, 0.001L}, {0.0625L, 0.0625L}, {-2, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.firstCapacity));
        image.PutReal24(A::CapacityRow(1) + A::CapacityRowLoads, c.firstCapacity);
        const CraneState s = Compute();
        EXPECT_NEAR(s.Capacity, c.capacity, 1e-12L);
        EXPECT_NEAR(s.LoadPercent, s.Load / c.capacity * 100, 1e-9L);
    }
}

// With a reference word of 200 each count is a volt, so the boom lengths
// below land exactly on the row lengths 20 and 30.
TEST_F(CraneStateTest, ChartRowIsTheFirstRowLongerThanTheBoom) {
    raw.Words[Ref] = 200;
    PutPoints(image, A::LengthPointVolts, {100, 200, 300});
    const struct {
        std::uint8_t selectByte;
        std::uint16_t lengthWord;  // tenths of a metre
        std::int32_t row;
    } cases[] = {
        {0, 150, 0}, {0, 199, 0}, {0, 200, 1}, {0, 250, 1}, {0, 300, 2},
        {99, 250, 1}, {100, 250, 0}, {255, 300, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int{c.selectByte} << " " << c.lengthWord);
        image.PutByte(A::ChartSelectByte, c.selectByte);
        raw.Words[Length] = c.lengthWord;
        const CraneState s = Compute();
        EXPECT_NEAR(s.BoomLength, c.lengthWord / 10.0L, 1e-12L);
        EXPECT_EQ(s.ChartRow, c.row);
    }
}

// An erased row count of 255 must not lead the row search out of the image.
TEST_F(CraneStateTest, ChartRowStaysInsideTheCapacityTable) {
    image.PutByte(A::CapacityRowCount, 255);
    image.PutReal24(A::CapacityRow(1) + A::CapacityRowLength, 24);  // the boom is longer than every row
    CraneState s;
    ASSERT_NO_THROW(ComputeCraneState(raw, image, s));
    EXPECT_EQ(s.ChartRow, 99);
    EXPECT_EQ(s.Capacity, 0.001L);  // the unfilled row 99 has no curve
}

TEST_F(CraneStateTest, AzimuthIsZeroWithoutItsSensor) {
    image.PutByte(A::AzimuthFitted, 0);
    EXPECT_EQ(Compute().Azimuth, 0);
}

// At the middle length point the deflection coefficient is the one recorded
// there; the angle is 0, so the deflection is K x Load degrees.
TEST_F(CraneStateTest, DeflectionCoefficientFollowsTheLengthPoints) {
    raw.Words[Length] = 200;
    raw.Words[Angle] = 100;
    const CraneState s = Compute();
    ASSERT_NEAR(s.BoomLength, 20, 1e-12L);
    ASSERT_NEAR(s.BoomAngle, 0, 1e-12L);
    ASSERT_GT(s.Load, 5);
    EXPECT_NEAR((s.DeflectedAngle - s.BoomAngle) / s.Load, image.GetReal24(A::DeflectionAngles + 3), 1e-12L);
}

// At 90 degrees without load the radius is the offset plus the correction,
// which runs straight from its value at the shortest to that at the longest
// boom.
TEST_F(CraneStateTest, RadiusCorrectionRunsStraightOverTheBoomLength) {
    PutPoints(image, A::AnglePoints, {0, 45, 90});
    image.PutByte(A::RodCompensation, 0);
    raw.Words[Pressure] = 100;  // exactly the unloaded offset of 1 V
    raw.Words[Angle] = 500;
    const long double atShortest = image.GetReal24(A::RadiusNorms);
    const long double atLongest = image.GetReal24(A::RadiusNorms + 3);
    const struct {
        std::uint16_t lengthWord;
        long double correction;
    } cases[] = {{100, atShortest}, {200, (atShortest + atLongest) / 2}, {300, atLongest}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lengthWord);
        raw.Words[Length] = c.lengthWord;
        const CraneState s = Compute();
        ASSERT_NEAR(s.Load, 0, 1e-12L);
        EXPECT_NEAR(s.Radius, -1 + c.correction, 1e-12L);
    }
}

TEST(TheCraneState, StartsAfreshAfterAReset) {
    TheCraneState().Load = 5;
    TheCraneState().Words[3] = 7;
    ResetCraneState();
    EXPECT_EQ(TheCraneState().Load, 0);
    EXPECT_EQ(TheCraneState().Words[3], 0);
}

// The recorder's RAM holds the calibrated crane's words and an input byte.
class CraneReadingsTest : public test::SimulatedLink {
protected:
    void SetUp() override {
        SimulatedLink::SetUp();
        auto& ram = model_.Memory().ram;
        for (int k = 0; k < 8; ++k) sim::PutLe(ram, 32 + 2 * k, kCraneWords[k], 2);
        ram[6] = 0x0A;
    }
    void FailAt(std::uint16_t address) { model_.Faults().Add(sim::Fault::AtAddress(sim::FaultKind::Silent, address)); }

    static constexpr std::array<std::uint16_t, 8> kOldWords{11, 22, 33, 44, 55, 66, 77, 88};
    RawReadings raw{kOldWords, 0xF0};
};

TEST_F(CraneReadingsTest, ReadsTheEightWordsAndTheInputs) {
    EXPECT_TRUE(ReadRawReadings(raw));
    EXPECT_EQ(raw.Words, kCraneWords);
    EXPECT_EQ(raw.Inputs, 0x0A);
}

TEST_F(CraneReadingsTest, FailedRequestKeepsItsPreviousValues) {
    const struct {
        std::uint16_t failing;
        std::array<std::uint16_t, 8> words;
        std::uint8_t inputs;
    } cases[] = {
        {32, {11, 22, 33, 44, 200, 100, 0, 0}, 0x0A},
        {40, {1000, 400, 250, 300, 55, 66, 77, 88}, 0x0A},
        {6, kCraneWords, 0xF0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failing);
        model_.Faults().Clear();
        FailAt(c.failing);
        raw = {kOldWords, 0xF0};
        EXPECT_FALSE(ReadRawReadings(raw));
        EXPECT_EQ(raw.Words, c.words);
        EXPECT_EQ(raw.Inputs, c.inputs);
    }
}

// The azimuth word cannot be read: the azimuth stays at its last value while
// the boom length follows the new word.
TEST_F(CraneReadingsTest, MeasurementGoesOnWithTheLastWordsRead) {
    const SettingsImage image = CalibratedCrane();
    CraneState state;
    state.Words = kCraneWords;
    state.Words[Azimuth] = 300;
    sim::PutLe(model_.Memory().ram, 36, 150, 2);
    FailAt(40);
    MeasureCraneState(state, image);
    EXPECT_NEAR(state.Azimuth, 180, 1e-12L);
    EXPECT_NEAR(state.BoomLength, 15, 1e-12L);
    EXPECT_EQ(state.Inputs, 0x0A);
}

// A measurement with a read that went unanswered is no current one, even
// while the link itself holds; the next one that reads everything is.
TEST_F(CraneReadingsTest, AMeasurementWithAnUnansweredReadIsStale) {
    const SettingsImage image = CalibratedCrane();
    CraneState state;
    for (const std::uint16_t failing : {32, 40, 6}) {
        SCOPED_TRACE(failing);
        sim::Fault once = sim::Fault::AtAddress(sim::FaultKind::NoReply, failing);
        once.times = 1;
        model_.Faults().Add(once);
        MeasureCraneState(state, image);
        EXPECT_TRUE(state.Stale);
        EXPECT_FALSE(Link().LinkLost);
        MeasureCraneState(state, image);
        EXPECT_FALSE(state.Stale);
    }
}

// A measured state is current while it is answered and young; one set up by
// hand, never measured, is judged by its staleness alone.
TEST_F(CraneReadingsTest, AMeasurementIsCurrentWhileAnsweredAndYoung) {
    CraneState state;
    const auto now = std::chrono::steady_clock::now();
    EXPECT_TRUE(IsCurrent(state, now));
    MeasureCraneState(state, CalibratedCrane());
    const auto measured = *state.MeasuredAt;
    EXPECT_GE(measured, now);
    const struct {
        std::chrono::milliseconds age;
        bool stale, current;
    } cases[] = {
        {std::chrono::milliseconds(0), false, true},
        {std::chrono::milliseconds(300), false, true},
        {kLiveValueAge, false, true},
        {kLiveValueAge + std::chrono::milliseconds(1), false, false},
        {std::chrono::milliseconds(0), true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.age.count());
        state.Stale = c.stale;
        EXPECT_EQ(IsCurrent(state, measured + c.age), c.current);
    }
}

}  // namespace
}  // namespace kbln
