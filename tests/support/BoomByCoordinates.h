// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The boom's load sensitivity found a second way, for the tests to check the
// computation against: by coordinates in the plane of the boom. The pivot
// stands at the origin; the lower mount is where the circle of radius b about
// the pivot meets the circle of radius c about the boom mount at the angle
// alpha, below the boom. At the boom angle theta the cylinder's lever about
// the pivot is the pivot's distance from the line through the two mounts; the
// sensitivity is that lever over the load's lever, (L + h sin theta) cos theta.

#include <cmath>
#include <numbers>

namespace kbln::test {

struct Plane {
    long double x, y;
};

struct MountedBoom {
    long double a, b, c, alphaDegrees, h;
};

inline long double Radians(long double degrees) { return degrees * (std::numbers::pi_v<long double> / 180); }

// The lower mount: along the boom at alpha by the projection of b, then
// square to it, downwards.
inline Plane LowerMount(const MountedBoom& m) {
    const long double along = (m.a * m.a + m.b * m.b - m.c * m.c) / (2 * m.a);
    const long double across = -std::sqrt(m.b * m.b - along * along);
    const long double alpha = Radians(m.alphaDegrees);
    return {along * std::cos(alpha) - across * std::sin(alpha), along * std::sin(alpha) + across * std::cos(alpha)};
}

inline long double SensitivityByCoordinates(const MountedBoom& m, long double length, long double thetaDegrees) {
    const long double theta = Radians(thetaDegrees);
    const Plane mount{m.a * std::cos(theta), m.a * std::sin(theta)};
    const Plane lower = LowerMount(m);
    const Plane cylinder{lower.x - mount.x, lower.y - mount.y};
    const long double lever =
        std::fabs(mount.x * cylinder.y - mount.y * cylinder.x) / std::hypot(cylinder.x, cylinder.y);
    return lever / ((length + m.h * std::sin(theta)) * std::cos(theta));
}

}  // namespace kbln::test
