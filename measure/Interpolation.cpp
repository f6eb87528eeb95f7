// SPDX-License-Identifier: GPL-3.0-or-later
#include "measure/Interpolation.h"

#include <algorithm>
#include <cmath>

#include "measure/FormatValue.h"
#include "settings/Layout.h"

namespace kbln {

// Evaluates the calibration curves and the capacity table: curves through two or three points,
// surfaces built by applying one such curve over the angle and then over the length, and the
// capacity of a table row at a radius. It also pads number texts to a column width. Table values
// are read from the settings image at each call and nothing is cached. The three-point fits return
// 0 when a guard finds their points or the argument unusable, so callers cannot tell that 0 from a
// computed one.
long double Larger(long double a, long double b) { return a > b ? a : b; }

long double Smaller(long double a, long double b) { return a < b ? a : b; }

// The ends may come in either order: 5, 3, 1 passes, while 5, 5, 1 does not, since a middle equal
// to an end is refused.
bool MiddleStrictlyBetween(long double first, long double middle, long double last) {
    return Smaller(first, last) < middle && middle < Larger(first, last);
}

// The bounds may be given in either order, so a sensor whose voltage falls along its calibration
// points works too. A NaN fails both comparisons and is returned unchanged.
long double ClampBetween(long double a, long double v, long double b) {
    const long double lo = Smaller(a, b);
    const long double hi = Larger(a, b);
    if (v <= lo) return lo;
    if (v >= hi) return hi;
    return v;
}

// Solves p + q xk - r xk yk = yk for the three points by elimination. The
// guards test these very intermediates, so the order of the operations is
// part of the result: rearranging them moves both the last digits and the
// points where a guard gives 0.
long double RationalFit3(long double x1, long double y1, long double x2, long double y2, long double x3,
                         long double y3, long double x) {
    constexpr long double eps = 1e-10L;
    const long double D = x2 - x1;
    if (std::fabs(D) < eps) return 0;
    // Subtracting the first point's equation from the second's leaves q = r L + H.
    const long double L = (x2 * y2 - x1 * y1) / D;
    const long double H = y2 / D - y1 / D;
    // The same subtraction with the third point, with q replaced, leaves r M = x3 H + y1 - x1 H -
    // y3. A third point that repeats the first or second makes M zero.
    const long double M = x3 * y3 - x3 * L - x1 * y1 + x1 * L;
    if (std::fabs(M) < eps) return 0;
    const long double r = (x3 * H + y1 - x1 * H - y3) / M;
    const long double q = r * L + H;
    const long double p = r * x1 * y1 + y1 - q * x1;
    // The denominator of the curve; it vanishes at the curve's pole, where there is no value to
    // return.
    const long double U = r * x + 1;
    if (std::fabs(U) < eps) return 0;
    return (q * x + p) / U;
}

long double QuadraticFit3(long double x1, long double y1, long double x2, long double y2, long double x3,
                          long double y3, long double x) {
    constexpr long double eps = 1e-16L;
    // Measuring from the first point makes y1 the constant term and leaves two equations for A and
    // B. For (0,0), (1,1), (2,4) det is -2, A is 1 and B is 0.
    const long double d = x - x1, a = x2 - x1, b = x3 - x1, ya = y2 - y1, yb = y3 - y1;
    // Equals a b (a - b), so it is zero as soon as two of the x values coincide.
    const long double det = a * a * b - b * b * a;
    if (std::fabs(det) < eps) return 0;
    const long double A = (ya * b - yb * a) / det;
    const long double B = (a * a * yb - b * b * ya) / det;
    return A * d * d + B * d + y1;
}

long double LinearFit2(long double x1, long double y1, long double x2, long double y2, long double x) {
    constexpr long double minStep = 1e-7L;
    long double D = x2 - x1;
    // Points too close together get the smallest step with the sign kept, so the division never
    // meets a zero. An x outside the two points is extrapolated.
    if (std::fabs(D) < minStep) D = D >= 0 ? minStep : -minStep;
    return (y2 - y1) / D * (x - x1) + y1;
}

namespace {

using Fit3 = long double (*)(long double, long double, long double, long double, long double, long double,
                             long double);

long double AnglePoint(const SettingsImage& image, int j) {
    return image.GetReal24(SettingsAddr::Point(SettingsAddr::AnglePoints, j));
}

long double LengthPoint(const SettingsImage& image, int i) {
    return image.GetReal24(SettingsAddr::Point(SettingsAddr::LengthPoints, i));
}

// Row i of a surface evaluated over the angle points.
long double SurfaceRow(Fit3 fit, const SettingsImage& image, std::uint16_t base, int i, long double angle) {
    // Rows start 18 apart and values 3 apart: value 1 of row 2 lies at base + 39.
    const auto value = [&](int j) { return image.GetReal24(base + 18 * i + 3 * j); };
    return fit(AnglePoint(image, 0), value(0), AnglePoint(image, 1), value(1), AnglePoint(image, 2), value(2),
               angle);
}

long double Surface(Fit3 fit, const SettingsImage& image, std::uint16_t base, long double angle,
                    long double length) {
    const long double w0 = SurfaceRow(fit, image, base, 0, angle);
    // A boom of constant length uses row 0 alone; `length`, the length points and the other two
    // rows have no influence.
    if (image.GetByte(SettingsAddr::BoomTelescopic) == 0) return w0;
    const long double w1 = SurfaceRow(fit, image, base, 1, angle);
    const long double w2 = SurfaceRow(fit, image, base, 2, angle);
    // The three row results serve as the y values over the length points. A row whose fit gave 0
    // by a guard enters like any other value.
    return fit(LengthPoint(image, 0), w0, LengthPoint(image, 1), w1, LengthPoint(image, 2), w2, length);
}

}  // namespace

long double RationalSurface(std::uint16_t base, long double angle, long double length, const SettingsImage& image) {
    return Surface(RationalFit3, image, base, angle, length);
}

long double QuadraticSurface(std::uint16_t base, long double angle, long double length,
                             const SettingsImage& image) {
    return Surface(QuadraticFit3, image, base, angle, length);
}

// The row count is a byte of the image and an erased area holds 255 there;
// rows beyond the table would run past the end of the image.
std::int32_t LastCapacityRow(const SettingsImage& image) {
    // Returns the count itself, not the count less one: with 12 counted rows, row 12 can still be
    // reached, the slot ChooseChartRow gives when no length exceeds the boom's. An erased count of
    // 255 gives 99.
    return std::min<std::int32_t>(image.GetByte(SettingsAddr::CapacityRowCount), SettingsAddr::CapacityRowsMax - 1);
}

long double CapacityAt(std::int32_t row, long double radius, const SettingsImage& image) {
    row = std::clamp(row, 0, LastCapacityRow(image));
    const std::uint16_t at = SettingsAddr::CapacityRow(row);
    const auto radiusAt = [&](int k) {
        return image.GetReal24(SettingsAddr::Point(at + SettingsAddr::CapacityRowRadii, k));
    };
    const auto loadAt = [&](int k) {
        return image.GetReal24(SettingsAddr::Point(at + SettingsAddr::CapacityRowLoads, k));
    };
    // Inside the first radius its capacity holds unchanged. Beyond the third there is no such
    // limit, and the curve is extrapolated.
    if (radius < radiusAt(0)) return loadAt(0);
    return RationalFit3(radiusAt(0), loadAt(0), radiusAt(1), loadAt(1), radiusAt(2), loadAt(2), radius);
}

namespace {

// Characters, not bytes: formatted texts may carry UTF-8 units in their
// prefix or suffix.
std::size_t CharacterCount(std::string_view text) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
    // degree sign counts as one.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string PadText(std::string text, int width) {
    const std::size_t count = CharacterCount(text);
    // The sign of the width is tested before the cast, which would turn a negative width into a
    // huge one. A text already wide enough is returned whole, never cut.
    if (width > 0 && count < static_cast<std::size_t>(width))
        text.insert(0, static_cast<std::size_t>(width) - count, ' ');
    return text;
}

}  // namespace

std::string PadLeft(long long value, int width) { return PadText(std::to_string(value), width); }

std::string PadLeft(std::string_view format, long double x, int width) {
    return PadText(FormatValue(format, x), width);
}

}  // namespace kbln
