// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/ChartGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kbln::chart {

namespace {

// Steps and ends are compared with this much of a step to spare, so that a
// sum of steps that misses a round number by a rounding error still counts.
constexpr long double kSlack = 1e-9L;

}  // namespace

Box Inside(Box picture, Margins m) {
    return {picture.left + m.left, picture.top + m.top, picture.right - m.right, picture.bottom - m.bottom};
}

Range Spanning(long double a, long double b) {
    const long double lo = std::min(a, b), hi = std::max(a, b);
    // Equal ends would make Scale::Pixel divide by zero.
    return {lo, hi > lo ? hi : lo + 1};
}

// The span must be above zero, since its logarithm is taken. From 0 to 23 in 5 intervals the raw
// step is 4.6, the magnitude 1 and n 4.6, so the step is 5; a raw 0.74 has magnitude 0.1 and n
// 7.4, which gives 1.
long double TickStep(Range range, int intervals) {
    const long double raw = (range.to - range.from) / intervals;
    const long double magnitude = std::pow(10.0L, std::floor(std::log10(raw)));
    const long double n = raw / magnitude;
    return (n < 1.5L ? 1 : n < 3 ? 2 : n < 7 ? 5 : 10) * magnitude;
}

std::vector<long double> Ticks(Range range, long double step) {
    std::vector<long double> ticks;
    // k counts whole steps and each tick is a product, so rounding errors do not pile up as they
    // would by adding the step. From -0.3 with a step of 0.5, k starts at ceil(-0.6), a negative
    // zero, which is why zero is written out below.
    for (long double k = std::ceil(range.from / step - kSlack); k * step <= range.to + step * kSlack; ++k)
        ticks.push_back(k == 0 ? 0 : k * step);
    return ticks;
}

Range OutToSteps(Range r, long double step) {
    // The slack has opposite signs so that both ends lean inwards: an end at 3.0000000001 steps
    // stays at 3 when rounded up and does not gain a whole step.
    return {std::floor(r.from / step + kSlack) * step, std::ceil(r.to / step - kSlack) * step};
}

Range RoundedOut(Range r, int intervals) {
    // A single value 5 becomes 4 to 6, as TickStep cannot work on a span of zero.
    if (!(r.to - r.from > kSlack)) r = {r.from - 1, r.to + 1};
    // Each round starts again from r, not from the last result, so the widening does not add up.
    // For 0.5 to 15.3 in 5 intervals the step 2 gives 0 to 16, whose own step is 5; that gives 0
    // to 20, whose step is 5 again, and the loop ends.
    Range out = r;
    // A larger step only widens the range, so this settles within a few rounds.
    for (long double step = TickStep(r, intervals), used = 0; step != used; used = step, step = TickStep(out, intervals))
        out = OutToSteps(r, step);
    return out;
}

// A step of 0.5 has a logarithm of about -0.3, floored to -1: one decimal. The slack keeps 0.01 at
// two decimals if its logarithm comes out a hair below -2.
int TickDecimals(long double step) { return std::max(0, static_cast<int>(-std::floor(std::log10(step) + kSlack))); }

std::string TickText(long double value, long double step) {
    if (std::fabs(value) < step / 1000) value = 0;  // no "-0"
    char text[48];
    std::snprintf(text, sizeof text, "%.*Lf", TickDecimals(step), value);
    return text;
}

long double Scale::Pixel(long double value) const {
    return from + (value - range.from) / (range.to - range.from) * (to - from);
}

long double Scale::Value(long double pixel) const {
    return range.from + (pixel - from) / (to - from) * (range.to - range.from);
}

// y starts at the area's bottom, the larger pixel, so Pixel falls as the value rises: with bottom
// 200, top 0 and a range of 0 to 10, 2.5 lands on 150.
Plot::Plot(Box a, Range xr, Range yr) : area(a), x{xr, a.left, a.right}, y{yr, a.bottom, a.top} {}

Point Plot::PixelOf(Point value) const { return {x.Pixel(value.x), y.Pixel(value.y)}; }

std::vector<Point> PixelsOf(const Plot& plot, const std::vector<Point>& values) {
    std::vector<Point> pixels;
    pixels.reserve(values.size());
    for (const Point& v : values) pixels.push_back(plot.PixelOf(v));
    return pixels;
}

Box BarBox(const Plot& plot, int bar, long double value, long double gap) {
    const long double top = plot.y.Pixel(value), base = plot.y.Pixel(0);
    // A negative value lies below the zero line, so the two are sorted to keep the box's top above
    // its bottom.
    return {plot.x.Pixel(bar) + gap, std::min(top, base), plot.x.Pixel(bar + 1) - gap, std::max(top, base)};
}

// The comparisons are written so that a value that is no number takes the
// smallest, leftmost place.
Box StandingBarBox(const Plot& plot, Point value, StandingBar bar) {
    const Point at = plot.PixelOf(value);
    const long double left = plot.area.left, right = plot.area.right;
    const long double centre = at.x > left ? std::min(at.x, right) : left;
    const long double foot = plot.y.Pixel(0);
    // The least height wins over the ceiling where the two conflict.
    const long double room = std::max(bar.least, foot - bar.ceiling);
    const long double size = foot - at.y;
    // With the foot at 200, a ceiling of 20 and a least of 3, a size of 1 becomes 3 and a size of
    // 250 becomes 180. A NaN fails both comparisons and takes the least.
    const long double height = size > room ? room : size > bar.least ? size : bar.least;
    return {centre - bar.width / 2, foot - height, centre + bar.width / 2, foot};
}

}  // namespace kbln::chart
