// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a chart's values land in its picture, for every picture of the
// program: the windows paint it with QPainter, the report writes it as SVG.
// Axes with their ranges and round ticks, value <-> pixel along each axis,
// the plot area with y rising upwards, bars side by side and a bar standing
// on zero. Pixels are those of the picture, y growing downwards.

#include <string>
#include <vector>

namespace kbln::chart {

struct Range {
    long double from = 0, to = 1;
};

struct Point {
    long double x, y;
};

struct Box {
    long double left, top, right, bottom;
    long double Width() const { return right - left; }
    long double Height() const { return bottom - top; }
};

// Room around the plot area inside the picture, in pixels.
struct Margins {
    long double left, top, right, bottom;
};
Box Inside(Box picture, Margins margins);

// A range that has a span: the two ends in rising order, and one unit above
// a single value, so that values still map to pixels.
Range Spanning(long double a, long double b);

// 1, 2 or 5 times a power of ten, about span / intervals.
long double TickStep(Range range, int intervals);
// The whole multiples of `step` within the range, a zero written as 0.
std::vector<long double> Ticks(Range range, long double step);
// The range widened to the nearest whole multiples of `step` at or beyond
// its ends; an end a rounding error off a multiple stays on it.
Range OutToSteps(Range range, long double step);
// The range widened to some span and rounded out to whole steps: to the steps
// that the rounded range itself is drawn with, so that its ends are ticks.
Range RoundedOut(Range range, int intervals);
// The decimals a number of an axis with this step needs.
int TickDecimals(long double step);
// A number as the axes write it, with a point: as many decimals as `step` needs.
std::string TickText(long double value, long double step);

// Value <-> pixel along one axis: range.from lands on pixel `from`, range.to
// on pixel `to`.
struct Scale {
    Range range;
    long double from, to;
    long double Pixel(long double value) const;
    long double Value(long double pixel) const;
};

// The plot area with its two axes; y rises from the area's bottom up.
struct Plot {
    Box area;
    Scale x, y;
    Plot(Box area, Range x, Range y);
    Point PixelOf(Point value) const;
};

std::vector<Point> PixelsOf(const Plot& plot, const std::vector<Point>& values);

// Bars side by side on an x axis from 0 to their count: bar k spans k to k + 1,
// from the zero of y to its value, `gap` pixels inside each side.
Box BarBox(const Plot& plot, int bar, long double value, long double gap);

// A bar `width` pixels wide standing on the zero of y, centred on the pixel
// of value.x held within the plot area, as high as value.y but at least
// `least` pixels and at most up to `ceiling` (a pixel of the picture). A value
// that is no number gives the smallest bar at the leftmost place.
struct StandingBar {
    long double width, least, ceiling;
};
Box StandingBarBox(const Plot& plot, Point value, StandingBar bar);

}  // namespace kbln::chart
