// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The load sensitivity of the boom at the nodes of the calibration grid,
// from the geometry of the luffing cylinder. The cylinder pushes the boom up
// between two mounts: one on the boom at `a` from the pivot, one below the
// pivot at `b` from it; at the boom angle `alpha` the cylinder is `c` long.
// The pressure needed for a load grows with the lever the cylinder lacks, so
// its inverse is the relative sensitivity of the load to the pressure.

#include <array>
#include <optional>

namespace kbln {

struct BoomGeometry {
    long double a = 0;             // pivot to the cylinder's mount on the boom, m
    long double b = 0;             // pivot to the cylinder's lower mount, m
    long double c = 0;             // cylinder length at alphaDegrees, m
    long double alphaDegrees = 0;  // boom angle at which c is given
    long double h = 0;             // head sheave's offset from the boom axis, m
};

// Each side shorter than the sum of the other two (so no side is zero or
// negative).
bool IsPossibleTriangle(long double a, long double b, long double c);

// k(L, θ) for length point i and angle point j, indexed [i][j].
using SensitivityNodes = std::array<std::array<long double, 3>, 3>;

// The shortest length and the steepest angle: its sensitivity is 1 by definition.
constexpr int kReferenceLength = 0, kReferenceAngle = 2;

// The sensitivity at boom length `length` and boom angle `thetaDegrees`;
// the geometry must make a possible triangle.
long double BoomSensitivity(const BoomGeometry& g, long double length, long double thetaDegrees);

// The nine nodes of the grid of length and angle points, or nothing when the
// three dimensions make no triangle.
std::optional<SensitivityNodes> BoomSensitivities(const BoomGeometry& g, const std::array<long double, 3>& lengths,
                                                  const std::array<long double, 3>& anglesDegrees);

// The matrix as the cells come to hold it: each node limited to ±limit, then
// taken relative to the limited node of the shortest length and the steepest
// angle ([0][2]) and limited again. That node must be finite and away from zero.
SensitivityNodes RelativeToReference(const SensitivityNodes& k, long double limit);

// The two matrices show the same in their first `columns` length columns,
// to the cells' three decimals (allowing for what a stored number keeps).
bool SameAsShown(const SensitivityNodes& a, const SensitivityNodes& b, int columns);

}  // namespace kbln
