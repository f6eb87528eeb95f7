// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/CraneModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kbln::sim::crane {

namespace {

// Works out what the crane's sensors give for a position and a load, and what the load chart
// allows there. Lengths, angles and pressures become fractions of the supply, and ConverterWord
// turns volts into counts; the piston pressure follows from the balance of moments about the boom
// pivot. Nothing here keeps state, so the calls need no order. Angles come in as degrees.
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

// A ratiometric output running linearly from `low` to `high` of the supply
// over the range `from`..`to` of the measured quantity.
double Ratio(double value, double from, double to, double low, double high) {
    // Not clamped: a value outside the range runs on past `low` or `high`. A 20 m boom gives 0.1 +
    // 0.8 * 10 / 20 = 0.5.
    return low + (high - low) * (value - from) / (to - from);
}

double BoomMass(double boomLength) {
    return RetractedBoomMass + BoomMassPerMetre * (boomLength - MinBoomLength);
}

double Area(double diameter) { return std::numbers::pi * diameter * diameter / 4.0; }

// The curve (p + q x) / (1 + r x) through three points: p + q x - r x y = y
// for each point, solved by Cramer's rule.
double RationalThrough(const std::array<ChartPoint, 3>& pts, double x) {
    auto det3 = [](const double m[3][3]) {
        return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    };
    double a[3][3], y[3];
    for (int k = 0; k < 3; ++k) {
        const double xk = pts[k].radius, yk = pts[k].capacity;
        a[k][0] = 1.0;
        a[k][1] = xk;
        a[k][2] = -xk * yk;
        y[k] = yk;
    }
    // Zero when the points fix no single curve; the divisions below then give no finite result,
    // which RatedCapacity catches.
    const double d = det3(a);
    double coef[3];
    for (int c = 0; c < 3; ++c) {
        double m[3][3];
        for (int k = 0; k < 3; ++k)
            for (int j = 0; j < 3; ++j) m[k][j] = j == c ? y[k] : a[k][j];
        coef[c] = det3(m) / d;
    }
    return (coef[0] + coef[1] * x) / (1.0 + coef[2] * x);
}

// The first match wins, so the rows must go up in length. A boom of exactly 15 m already takes the
// second row.
const ChartRow& RowFor(double boomLength) {
    for (const ChartRow& row : LoadChart)
        if (boomLength < row.lengthBelow) return row;
    return LoadChart.back();
}

}  // namespace

std::uint16_t ConverterWord(double volts, double noiseCounts) {
    const double counts = std::round(volts * CountsPerVolt + noiseCounts);
    if (!(counts > 0.0)) return 0;  // also a NaN
    // Limited while still a double, since converting a value beyond 16 bits is undefined. 10.24 V
    // makes 4096 counts and ends at 4095.
    return static_cast<std::uint16_t>(std::min(counts, double{MaxCount}));
}

double LengthSensorRatio(double boomLength) {
    return Ratio(boomLength, MinBoomLength, MaxBoomLength, 0.1, 0.9);
}
double AngleSensorRatio(double boomAngle) { return Ratio(boomAngle, 0.0, MaxSensorAngle, 0.1, 0.9); }
double AzimuthSensorRatio(double azimuth) { return Ratio(azimuth, 0.0, 360.0, 0.05, 0.95); }
double PressureSensorRatio(double pressureMpa) {
    return Ratio(pressureMpa, 0.0, MaxPressureMpa, 0.1, 0.9);
}
double OilTemperatureRatio(double celsius) {
    return Ratio(celsius, MinOilCelsius, MaxOilCelsius, 0.1, 0.9);
}

double Radius(double boomLength, double boomAngle) {
    const double a = Radians(boomAngle);
    return boomLength * std::cos(a) + HeadSheaveOffset * std::sin(a) - PivotBehindAxis;
}

double CylinderLength(double boomAngle) {
    // The base mount lies below the horizontal, so its angle adds to the boom's: at 40 degrees the
    // two arms stand at 90, and the cylinder is sqrt(12.25 + 2.25) = 3.81 m long.
    const double between = Radians(boomAngle + BaseMountDepression);
    return std::sqrt(BoomMount * BoomMount + BaseMount * BaseMount -
                     2.0 * BoomMount * BaseMount * std::cos(between));
}

double CylinderLever(double boomAngle) {
    const double between = Radians(boomAngle + BaseMountDepression);
    // Twice the triangle's area divided by its cylinder side gives the height on that side: 5.25 /
    // 3.81 = 1.38 m at 40 degrees.
    return BoomMount * BaseMount * std::sin(between) / CylinderLength(boomAngle);
}

double RodRatio() { return 1.0 - Area(RodDiameter) / Area(PistonDiameter); }

double PistonPressureMpa(double boomLength, double boomAngle, double payload,
                         double rodPressureMpa) {
    const double a = Radians(boomAngle);
    // Measured from the pivot, not from the slewing axis, so PivotBehindAxis stays out of it.
    const double hookArm = boomLength * std::cos(a) + HeadSheaveOffset * std::sin(a);
    const double boomArm = BoomCentreFraction * boomLength * std::cos(a);
    const double momentKnm =
        Gravity * ((payload + HookBlockMass) * hookArm + BoomMass(boomLength) * boomArm);
    const double forceKn = momentKnm / CylinderLever(boomAngle);
    const double pistonArea = Area(PistonDiameter);
    // The rod side pushes against the piston, so its force adds to what the piston must hold; 10
    // MPa there costs about 4.8 MPa more.
    const double rodForceKn = rodPressureMpa * 1000.0 * RodRatio() * pistonArea;
    return (forceKn + rodForceKn) / pistonArea / 1000.0;
}

// Row lengths are upper bounds; the last one reaches past the full boom.
const std::array<ChartRow, 4> LoadChart = {{
    {15.0, {{{3.0, 25.0}, {6.0, 13.0}, {12.0, 5.5}}}},
    {20.0, {{{4.0, 17.0}, {8.0, 9.0}, {16.0, 4.0}}}},
    {25.0, {{{5.0, 12.0}, {10.0, 6.5}, {20.0, 3.0}}}},
    {30.5, {{{6.0, 9.0}, {12.0, 5.0}, {26.0, 1.8}}}},
}};

double RatedCapacity(double boomLength, double radius) {
    const ChartRow& row = RowFor(boomLength);
    const double capacity =
        radius < row.points[0].radius ? row.points[0].capacity : RationalThrough(row.points, radius);
    // Past its points a curve can reach zero: the first row's does near 33 m.
    return std::isfinite(capacity) ? std::max(capacity, 0.001) : 0.001;
}

}  // namespace kbln::sim::crane
