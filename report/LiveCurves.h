// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The calibration curves as the live computation draws them: each point is
// what ComputeCraneState makes of a sensor voltage, so the report shows the
// very curve, clamping and all, that the windows show live.

#include <vector>

#include "report/Svg.h"
#include "settings/AT24WP_Fun.h"

namespace kbln::report {

enum class Sensor { Length, Angle, Azimuth };

// `count` points over `volts` (from at least 0): (the voltage the computation
// saw, the length, angle or azimuth it gave). Empty for a range that ends at
// or below 0.
std::vector<PlotPoint> SensorCurve(const SettingsImage& settings, Sensor sensor, Range volts, int count);

}  // namespace kbln::report
