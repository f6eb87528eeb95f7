// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interpolation primitives of the measurement model: curves through three
// (or two) calibration points, a clamp, the 3 x 3 surfaces over boom length
// and angle, the capacity table lookup, and the padded texts of the table and
// log displays. Pure functions of their arguments and of the settings image;
// degenerate input gives a defined value, never a failure.

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/AT24WP_Fun.h"

namespace kbln {

// Either one when they are equal.
long double Larger(long double a, long double b);
long double Smaller(long double a, long double b);
// v limited to the interval between a and b, whichever of the two is smaller.
long double ClampBetween(long double a, long double v, long double b);
// The middle of three calibration points lies strictly between the outer two,
// so the three rise or fall strictly: what a three-point calibration needs for
// its curve to give one value for each voltage. Equal neighbours fail.
bool MiddleStrictlyBetween(long double first, long double middle, long double last);

// The curve y = (p + q x) / (1 + r x) through the three points; 0 when the
// points do not define one or x is at its pole.
long double RationalFit3(long double x1, long double y1, long double x2, long double y2, long double x3,
                         long double y3, long double x);
// The parabola through the three points; 0 when two abscissae coincide.
long double QuadraticFit3(long double x1, long double y1, long double x2, long double y2, long double x3,
                          long double y3, long double x);
// The straight line through the two points; abscissae closer than 1e-7 are
// taken 1e-7 apart.
long double LinearFit2(long double x1, long double y1, long double x2, long double y2, long double x);

// A 3 x 3 table of Real24 values at `base` + 18 i + 3 j over the length points
// i and the angle points j, evaluated at (angle, length) with three-point
// curves over the angle and then over the length. A boom of constant length
// uses the first row alone.
long double RationalSurface(std::uint16_t base, long double angle, long double length,
                            const SettingsImage& image = Settings());
long double QuadraticSurface(std::uint16_t base, long double angle, long double length,
                             const SettingsImage& image = Settings());

// The highest capacity table row that the lookups read: the slot just after
// the last filled row, but never a row beyond the table itself.
std::int32_t LastCapacityRow(const SettingsImage& image = Settings());

// The rated capacity of capacity table row `row` at `radius`: the first
// capacity below the first radius, the row's three-point curve from there on.
// The row is limited to 0 .. LastCapacityRow.
long double CapacityAt(std::int32_t row, long double radius, const SettingsImage& image = Settings());

// The decimal text of `value`, with spaces in front up to `width` characters.
std::string PadLeft(long long value, int width);
// `x` formatted by the picture `format` (FormatValue), with spaces in front up
// to `width` characters. Neither routine ever shortens a text.
std::string PadLeft(std::string_view format, long double x, int width);

}  // namespace kbln
