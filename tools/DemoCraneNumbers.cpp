// SPDX-License-Identifier: GPL-3.0-or-later
// kbln04-demo-numbers: prints the calibration lines of data/demo-crane.txt
// from the simulated crane's model (sim/CraneModel.h), so that the numbers in
// the demo settings can be made again: the sensor voltages at the calibration
// points, the load offsets and sensitivities at the 3 x 3 grid nodes, the
// luffing cylinder's geometry and the load chart. As comments it adds how well
// the program's three-point surfaces read the model back between the nodes.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "measure/Interpolation.h"
#include "sim/CraneModel.h"

namespace {

namespace crane = kbln::sim::crane;

using Triple = std::array<double, 3>;
using Grid = std::array<Triple, 3>;  // [length point][angle point]

constexpr Triple kLengthPoints{10, 20, 30};
constexpr Triple kAnglePoints{10, 45, 78};
// Three places a service engineer can stop the slewing at; 360 is 0 again.
constexpr Triple kAzimuthPoints{0, 180, 270};
// The angle at which the cylinder length is measured for the geometry window.
constexpr double kReferenceAngle = 10.0;
// Any rod-side pressure will do: the compensation takes it out of the load signal.
constexpr double kRodMpa = 1.0;

double Volts(double ratio) { return crane::NominalSupplyVolts * ratio; }

// The load signal the program computes from the two cylinder pressures.
double NetPressureVolts(double length, double angle, double payload) {
    const double piston = crane::PistonPressureMpa(length, angle, payload, kRodMpa);
    return Volts(crane::PressureSensorRatio(piston)) - crane::RodRatio() * Volts(crane::PressureSensorRatio(kRodMpa));
}
double OffsetVolts(double length, double angle) { return NetPressureVolts(length, angle, 0.0); }
// Volts per tonne: the signal is linear in the payload.
double VoltsPerTonne(double length, double angle) {
    return NetPressureVolts(length, angle, 1.0) - OffsetVolts(length, angle);
}

template <class Value>
Grid AtNodes(Value value) {
    Grid g{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) g[i][j] = value(kLengthPoints[i], kAnglePoints[j]);
    return g;
}

// The program's surface: a curve over the angle in each length row, then over the length.
template <class Fit>
double Surface(const Grid& g, double angle, double length, Fit fit) {
    Triple rows{};
    for (int i = 0; i < 3; ++i)
        rows[i] = static_cast<double>(fit(kAnglePoints[0], g[i][0], kAnglePoints[1], g[i][1], kAnglePoints[2], g[i][2], angle));
    return static_cast<double>(fit(kLengthPoints[0], rows[0], kLengthPoints[1], rows[1], kLengthPoints[2], rows[2], length));
}

void PrintTriple(const char* name, const Triple& t) { std::printf("%s = %.6g %.6g %.6g\n", name, t[0], t[1], t[2]); }

template <class Volt>
Triple VoltsAt(const Triple& points, Volt ratio) {
    return {Volts(ratio(points[0])), Volts(ratio(points[1])), Volts(ratio(points[2]))};
}

void PrintGrid(const char* name, const Grid& g) {
    std::printf("%s =", name);
    for (const Triple& row : g) std::printf("  %.6g %.6g %.6g", row[0], row[1], row[2]);
    std::printf("\n");
}

void PrintSensors() {
    std::printf("SupplyVolts = %.6g\n", crane::NominalSupplyVolts);
    PrintTriple("LengthPoints", kLengthPoints);
    PrintTriple("LengthPointVolts", VoltsAt(kLengthPoints, crane::LengthSensorRatio));
    PrintTriple("AnglePoints", kAnglePoints);
    PrintTriple("AnglePointVolts", VoltsAt(kAnglePoints, crane::AngleSensorRatio));
    PrintTriple("AzimuthPoints", kAzimuthPoints);
    PrintTriple("AzimuthPointVolts", VoltsAt(kAzimuthPoints, crane::AzimuthSensorRatio));
}

void PrintGeometry() {
    std::printf("RadiusOffset = %.6g\n", -crane::PivotBehindAxis);
    std::printf("RadiusNorms = %.6g %.6g\n", crane::HeadSheaveOffset, crane::HeadSheaveOffset);
    std::printf("BoomMountA = %.6g\nBaseMountB = %.6g\n", crane::BoomMount, crane::BaseMount);
    std::printf("ReferenceAngleAlpha = %.6g\nCylinderLengthC = %.6g\n", kReferenceAngle,
                crane::CylinderLength(kReferenceAngle));
    std::printf("RodRatio = %.6g\nHookWeight = %.6g\n", crane::RodRatio(), crane::HookBlockMass);
}

// Relative to the node of the shortest, steepest boom; LoadNorm carries the scale.
void PrintLoad(const Grid& offsets, const Grid& relative, double norm) {
    PrintGrid("LoadOffsets", offsets);
    PrintGrid("LoadSensitivities", relative);
    std::printf("LoadNorm = %.6g\n", norm);
}

// The worst misreading between the nodes, over the calibrated range.
void PrintFitQuality(const Grid& offsets, const Grid& relative, double norm) {
    double sensitivity = 0, offset = 0;
    for (double length = kLengthPoints[0]; length <= kLengthPoints[2]; length += 0.25)
        for (double angle = kAnglePoints[0]; angle <= kAnglePoints[2]; angle += 0.25) {
            const double perTonne = VoltsPerTonne(length, angle);
            const double read = Surface(relative, angle, length, kbln::RationalFit3) * norm * perTonne;
            const double offsetError = Surface(offsets, angle, length, kbln::QuadraticFit3) - OffsetVolts(length, angle);
            sensitivity = std::max(sensitivity, std::fabs(read - 1.0));
            offset = std::max(offset, std::fabs(offsetError / perTonne));
        }
    std::printf("# between the nodes (%g..%g m, %g..%g deg) the load reads with its sensitivity within "
                "%.2f %% and its offset within %.3f t\n",
                kLengthPoints[0], kLengthPoints[2], kAnglePoints[0], kAnglePoints[2], 100 * sensitivity, offset);
}

void PrintChart() {
    for (const crane::ChartRow& row : crane::LoadChart) {
        std::printf("CapacityTable = 1 %.6g", row.lengthBelow);
        for (const auto& p : row.points) std::printf(" %.6g", p.radius);
        for (const auto& p : row.points) std::printf(" %.6g", p.capacity);
        std::printf("\n");
    }
}

}  // namespace

int main() {
    const Grid offsets = AtNodes(OffsetVolts);
    const double reference = VoltsPerTonne(kLengthPoints[0], kAnglePoints[2]);
    const Grid relative = AtNodes([reference](double l, double a) { return reference / VoltsPerTonne(l, a); });
    PrintSensors();
    PrintGeometry();
    PrintLoad(offsets, relative, 1.0 / reference);
    PrintFitQuality(offsets, relative, 1.0 / reference);
    PrintChart();
    return 0;
}
