// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The simulated crane in numbers: a 25 t telescopic truck crane with a 10..30 m
// boom, its ratiometric sensors, the recorder's 12-bit converter and the load
// chart. Everything a demo settings file has to match lives here; sim/CRANE.md
// tells the same story in prose.

#include <array>
#include <cstdint>

namespace kbln::sim::crane {

// --- The converter -------------------------------------------------------
// 12 bits over 0..10.24 V: a 10 V sensor supply reads about 4000 counts.
constexpr double CountsPerVolt = 400.0;
constexpr int MaxCount = 4095;
constexpr double NominalSupplyVolts = 10.0;

// The converter word for a voltage, `noiseCounts` added, clamped to 0..4095.
std::uint16_t ConverterWord(double volts, double noiseCounts);

// --- The sensors ---------------------------------------------------------
// Every analogue sensor is ratiometric: its output is a fraction of the
// sensor supply, 0.1 at the bottom of its range and 0.9 at the top (the
// azimuth sensor 0.05..0.95), linear in between.
constexpr double MinBoomLength = 10.0;  // m, boom fully retracted
constexpr double MaxBoomLength = 30.0;  // m, fully extended
constexpr double MaxSensorAngle = 90.0;  // degrees, top of the angle sensor
constexpr double MaxWorkAngle = 80.0;    // degrees, steepest boom position
constexpr double MaxPressureMpa = 40.0;  // both cylinder pressure sensors
constexpr double MinOilCelsius = -40.0;
constexpr double MaxOilCelsius = 120.0;

double LengthSensorRatio(double boomLength);   // 10 m -> 0.1, 30 m -> 0.9
double AngleSensorRatio(double boomAngle);     // 0 deg -> 0.1, 90 deg -> 0.9
double AzimuthSensorRatio(double azimuth);     // 0 deg -> 0.05, 360 deg -> 0.95
double PressureSensorRatio(double pressureMpa);  // 0 -> 0.1, 40 MPa -> 0.9
double OilTemperatureRatio(double celsius);    // -40 C -> 0.1, 120 C -> 0.9

// The spare channel at RAM 44 watches the vehicle battery through a 1:4
// divider; it is not ratiometric.
constexpr double BatteryDivider = 4.0;
constexpr double BatteryVolts = 27.6;  // a 24 V system with the engine running

// --- Motion --------------------------------------------------------------
// The crane's own speeds, in its work and under the operator's control alike.
constexpr double TelescopeSpeed = 0.4;     // m/s
constexpr double LuffSpeed = 2.5;          // degrees/s
constexpr double SlewSpeed = 8.0;          // degrees/s
constexpr double LoadRampSeconds = 3.0;    // taking up or setting down a whole load
// The heaviest load the operator may hang: the top of the chart (25 t) with
// room for an overload test. At a long, flat boom the load sensor runs out of
// range well before that, as a real one would.
constexpr double MaxHookLoad = 35.0;       // t

// --- Geometry ------------------------------------------------------------
// The boom pivot sits behind the slewing axis; the hook sheave sits below the
// boom axis at the head. The boom is taken as rigid (no deflection).
constexpr double PivotBehindAxis = 1.0;    // m
constexpr double HeadSheaveOffset = 0.6;   // m

// Radius from the slewing axis to the hook: L cos a + e sin a - d.
double Radius(double boomLength, double boomAngle);

// --- The luffing cylinder and the load sensor ------------------------------
// Base mount 1.5 m from the pivot, 50 degrees below the horizontal, forward;
// boom mount 3.5 m out along the boom. Piston 250 mm, rod 180 mm.
constexpr double BoomMount = 3.5;          // m, pivot to the cylinder's boom mount
constexpr double BaseMount = 1.5;          // m, pivot to the cylinder's base mount
constexpr double BaseMountDepression = 50.0;  // degrees below the horizontal
constexpr double PistonDiameter = 0.25;    // m
constexpr double RodDiameter = 0.18;       // m
constexpr double Gravity = 9.81;           // kN per tonne
constexpr double HookBlockMass = 0.25;     // t, always on the rope
constexpr double RetractedBoomMass = 4.5;  // t at 10 m
constexpr double BoomMassPerMetre = 0.1;   // t per metre of extension
constexpr double BoomCentreFraction = 0.45;  // centre of mass, fraction of the length

double CylinderLength(double boomAngle);
// Perpendicular distance from the boom pivot to the cylinder's line of action.
double CylinderLever(double boomAngle);
// Annulus area over piston area: the factor the rod-side pressure enters with.
double RodRatio();
// Piston-side pressure that holds the boom with `payload` tonnes on the hook
// while the rod side holds `rodPressureMpa`.
double PistonPressureMpa(double boomLength, double boomAngle, double payload,
                         double rodPressureMpa);

// --- The load chart ------------------------------------------------------
// A row holds for boom lengths below its length; within a row the capacity
// follows the curve (p + q R) / (1 + r R) through its three points, and any
// radius below the first point gets the first capacity.
struct ChartPoint {
    double radius;    // m
    double capacity;  // t
};
struct ChartRow {
    double lengthBelow;  // m
    std::array<ChartPoint, 3> points;
};
extern const std::array<ChartRow, 4> LoadChart;

// Rated capacity at a boom length and radius, never below 0.001 t.
double RatedCapacity(double boomLength, double radius);

}  // namespace kbln::sim::crane
