// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/BoomGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "settings/FieldLimits.h"

namespace kbln {

namespace {

constexpr long double kRadiansPerDegree = std::numbers::pi_v<long double> / 180;

// The angle opposite side `opposite` in the triangle of sides x, y, opposite.
long double AngleOpposite(long double x, long double y, long double opposite) {
    return std::acos((x * x + y * y - opposite * opposite) / (2 * x * y));
}

}  // namespace

bool IsPossibleTriangle(long double a, long double b, long double c) {
    return c < a + b && b < a + c && a < c + b;
}

long double BoomSensitivity(const BoomGeometry& g, long double length, long double thetaDegrees) {
    // The angle at the pivot between the boom and the line to the lower mount
    // grows with the boom angle from its value at alpha.
    const long double gamma0 = AngleOpposite(g.a, g.b, g.c);
    const long double gamma = gamma0 + (thetaDegrees - g.alphaDegrees) * kRadiansPerDegree;
    const long double d = std::sqrt(g.a * g.a + g.b * g.b - 2 * g.a * g.b * std::cos(gamma));
    // The angle between the boom and the cylinder at the boom mount.
    const long double beta = AngleOpposite(g.a, d, g.b);
    const long double theta = thetaDegrees * kRadiansPerDegree;
    return std::sin(beta) / std::cos(theta) * g.a / (length + g.h * std::sin(theta));
}

std::optional<SensitivityNodes> BoomSensitivities(const BoomGeometry& g, const std::array<long double, 3>& lengths,
                                                  const std::array<long double, 3>& anglesDegrees) {
    if (!IsPossibleTriangle(g.a, g.b, g.c)) return std::nullopt;
    SensitivityNodes k{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) k[i][j] = BoomSensitivity(g, lengths[i], anglesDegrees[j]);
    return k;
}

SensitivityNodes RelativeToReference(const SensitivityNodes& k, long double limit) {
    const auto limited = [limit](long double v) { return std::clamp(v, -limit, limit); };
    const long double q = 1 / limited(k[kReferenceLength][kReferenceAngle]);
    SensitivityNodes relative{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) relative[i][j] = limited(limited(k[i][j]) * q);
    return relative;
}

bool SameAsShown(const SensitivityNodes& a, const SensitivityNodes& b, int columns) {
    // Half a unit of the third decimal, and the 16 significant bits of a
    // stored number on a cell of the largest the cells hold.
    constexpr long double kShownAlike = 0.0005L + Limits::LoadSensitivity.max / 65536;
    for (int i = 0; i < columns; ++i)
        for (int j = 0; j < 3; ++j)
            if (!(std::fabs(a[i][j] - b[i][j]) <= kShownAlike)) return false;
    return true;
}

}  // namespace kbln
