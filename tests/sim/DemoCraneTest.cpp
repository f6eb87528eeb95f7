// SPDX-License-Identifier: GPL-3.0-or-later
// The demo settings (bin/_DEMO.krn, built from data/demo-crane.txt) against
// the simulated crane: the program's live values, computed from the
// simulator's RAM words and the demo settings, read the crane as it stands.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "measure/CraneState.h"
#include "settings/Layout.h"
#include "settings/Real24.h"
#include "settings/SettingsFile.h"
#include "sim/CraneModel.h"
#include "sim/RecorderModel.h"

namespace kbln::sim {
namespace {

namespace A = SettingsAddr;

constexpr double kHour = 3600.0;
constexpr int kStepsPerSample = 10;  // one computation each simulated second
// A Real24 keeps 16 significant bits.
constexpr double kReal24Precision = 1.0 / 32768;

// Tolerances of the live values. The sensors are read to a count of 12 bits
// (6 mm of boom, 0.03 deg of angle, 0.1 deg of azimuth); the load model's
// 3 x 3 grid holds the cylinder's sensitivity to 1.3 % and its unloaded signal
// to 0.14 t between the nodes. The load percentage suffers most where the
// rated capacity is smallest: at a 29 m boom and 20 deg (1.8 t rated) the
// unloaded signal's misfit of 0.07 t alone is 4 points.
constexpr double kLengthTolerance = 0.05;   // m, 0.17 % of 30 m
constexpr double kAngleTolerance = 0.1;     // deg, 0.11 % of 90 deg
constexpr double kRadiusTolerance = 0.1;    // m, 0.35 % of 28.6 m
constexpr double kAzimuthTolerance = 0.5;   // deg
constexpr double kLoadShareOfCapacity = 0.03;
constexpr double kLoadFloor = 0.3;          // t
constexpr double kPercentTolerance = 5.0;   // points of load percentage

std::uint16_t RamWord(const RecorderMemory& m, std::size_t address) {
    return static_cast<std::uint16_t>(GetLe(m.ram, address, 2));
}

RawReadings ReadingsOf(const RecorderMemory& m) {
    RawReadings raw;
    for (std::size_t k = 0; k < raw.Words.size(); ++k) raw.Words[k] = RamWord(m, RamAddr::RefWord + 2 * k);
    raw.Inputs = m.ram[RamAddr::Inputs];
    return raw;
}

// The worst misreading of one live value and when it happened.
struct Worst {
    double error = 0;
    double at = 0;  // simulated seconds
    void Note(double e, double seconds) {
        if (std::fabs(e) > std::fabs(error)) error = e, at = seconds;
    }
};

class DemoCraneTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("KBLN04_DEMO");
        ASSERT_NE(path, nullptr) << "KBLN04_DEMO names the built _DEMO.krn";
        std::string error;
        ASSERT_EQ(ReadFilePrefix(path, SettingsImage::Size, bytes, error), FileStatus::Ok) << error;
        ASSERT_EQ(LoadSettingsFile(path, image, TransferUi{}, error), FileStatus::Ok) << error;
        model.LoadSettings(bytes);
    }
    long double Point(std::uint16_t base, int k) const { return image.GetReal24(A::Point(base, k)); }

    std::vector<std::uint8_t> bytes;
    SettingsImage image;
    RecorderModel model;
};

TEST_F(DemoCraneTest, IsASettingsFileOfAWrittenRecorder) {
    EXPECT_EQ(bytes.size(), A::FileBytes);
    EXPECT_FALSE(std::all_of(bytes.begin(), bytes.begin() + 4, [](std::uint8_t b) { return b == 0xFF; }))
        << "a recorder given these settings would count as blank";
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), model.Memory().settings.begin()));
}

// Each calibration point's voltage is what the simulated sensor gives there.
TEST_F(DemoCraneTest, PointVoltagesAreTheSimulatedSensorsOutputs) {
    const struct {
        std::uint16_t points, volts;
        double (*ratio)(double);
    } sensors[] = {{A::LengthPoints, A::LengthPointVolts, crane::LengthSensorRatio},
                   {A::AnglePoints, A::AnglePointVolts, crane::AngleSensorRatio},
                   {A::AzimuthPoints, A::AzimuthPointVolts, crane::AzimuthSensorRatio}};
    EXPECT_NEAR(image.GetReal24(A::SupplyVolts), crane::NominalSupplyVolts, 1e-9);
    for (const auto& s : sensors)
        for (int k = 0; k < 3; ++k) {
            const double expected = crane::NominalSupplyVolts * s.ratio(static_cast<double>(Point(s.points, k)));
            EXPECT_NEAR(Point(s.volts, k), expected, 10 * kReal24Precision) << "point " << k << " at " << s.volts;
        }
    EXPECT_NEAR(image.GetReal24(A::RodRatio), crane::RodRatio(), kReal24Precision);
}

TEST_F(DemoCraneTest, CapacityTableIsTheSimulatedLoadChart) {
    ASSERT_EQ(image.GetByte(A::CapacityRowCount), crane::LoadChart.size());
    for (std::size_t r = 0; r < crane::LoadChart.size(); ++r) {
        const crane::ChartRow& row = crane::LoadChart[r];
        const std::uint16_t at = A::CapacityRow(static_cast<int>(r));
        EXPECT_NEAR(image.GetReal24(at + A::CapacityRowLength), row.lengthBelow, 1e-3) << "row " << r;
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(Point(at + A::CapacityRowRadii, k), row.points[k].radius, 1e-3) << "row " << r;
            EXPECT_NEAR(Point(at + A::CapacityRowLoads, k), row.points[k].capacity, 1e-3) << "row " << r;
        }
    }
}

// Near a row's length a count of noise may choose the neighbouring row.
bool NearChartRowEdge(double boomLength) {
    return std::any_of(crane::LoadChart.begin(), crane::LoadChart.end(),
                       [boomLength](const crane::ChartRow& row) { return std::fabs(boomLength - row.lengthBelow) < 0.05; });
}

class DemoCraneLive : public DemoCraneTest {
protected:
    bool InGrid(double angle) const { return angle >= Point(A::AnglePoints, 0) && angle <= Point(A::AnglePoints, 2); }

    void Sample(double seconds) {
        CraneState state;
        ComputeCraneState(ReadingsOf(model.Memory()), image, state);
        const CranePose& pose = model.Crane().Pose();
        const CraneReading truth = model.Crane().Reading();
        length.Note(static_cast<double>(state.BoomLength) - pose.boomLength, seconds);
        azimuth.Note(std::remainder(static_cast<double>(state.Azimuth) - pose.azimuth, 360.0), seconds);
        if (!InGrid(pose.boomAngle)) return;  // the angle reads the end point of the grid there
        ++inGrid;
        angle.Note(static_cast<double>(state.BoomAngle) - pose.boomAngle, seconds);
        radius.Note(static_cast<double>(state.Radius) - truth.radius, seconds);
        const double capacity = crane::RatedCapacity(pose.boomLength, truth.radius);
        const double loadError = static_cast<double>(state.Load) - pose.load;
        load.Note(loadError, seconds);
        loadShare.Note(loadError / std::max(kLoadShareOfCapacity * capacity, kLoadFloor), seconds);
        loaded += pose.load > 1.0;
        shortest = std::min(shortest, pose.boomLength), longest = std::max(longest, pose.boomLength);
        if (NearChartRowEdge(pose.boomLength)) return;
        const long double simulatorPercent = DecodeReal24(model.Memory().ram[RamAddr::CurrentLoadPercent],
                                                          model.Memory().ram[RamAddr::CurrentLoadPercent + 1],
                                                          model.Memory().ram[RamAddr::CurrentLoadPercent + 2]);
        percent.Note(static_cast<double>(state.LoadPercent - simulatorPercent), seconds);
    }

    Worst length, angle, radius, azimuth, load, loadShare, percent;
    int inGrid = 0, loaded = 0;
    double shortest = 1e9, longest = 0;
};

TEST_F(DemoCraneLive, LiveValuesReadTheCraneAsItStandsForAnHour) {
    const int steps = static_cast<int>(kHour / LiveCrane::StepSeconds);
    for (int k = 1; k <= steps; ++k) {
        model.Advance(LiveCrane::StepSeconds);
        if (k % kStepsPerSample == 0) Sample(k * LiveCrane::StepSeconds);
    }
    ASSERT_GT(inGrid, steps / kStepsPerSample * 9 / 10) << "the crane works inside the calibrated angles";
    ASSERT_GT(loaded, 300) << "an hour of work lifts loads";
    ASSERT_GT(longest - shortest, 10.0) << "and telescopes the boom";
    const struct {
        const char* what;
        const Worst& worst;
        double tolerance;
    } checks[] = {{"boom length (m)", length, kLengthTolerance},   {"boom angle (deg)", angle, kAngleTolerance},
                  {"radius (m)", radius, kRadiusTolerance},        {"azimuth (deg)", azimuth, kAzimuthTolerance},
                  {"load (share of the bound)", loadShare, 1.0},   {"load percentage (points)", percent, kPercentTolerance}};
    for (const auto& c : checks) {
        RecordProperty(c.what, std::to_string(c.worst.error));
        EXPECT_LE(std::fabs(c.worst.error), c.tolerance) << c.what << " worst at " << c.worst.at << " s";
    }
    RecordProperty("load (t)", std::to_string(load.error));
}

}  // namespace
}  // namespace kbln::sim
