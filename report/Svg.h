// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report's pictures as inline SVG: line plots, heat maps and a bar chart,
// with axes, ticks and labels, placed by the chart geometry that the windows'
// charts are drawn over too. Labels are plain texts; they are escaped here.
// Every picture is an image for a screen reader, named by its title; its
// numbers are written with the decimal comma of the Russian page.

#include <optional>
#include <string>
#include <vector>

#include "report/ChartGeometry.h"

namespace kbln::report {

using PlotPoint = chart::Point;
using Range = chart::Range;

struct Series {
    std::vector<PlotPoint> curve;  // one line through the points, in their order
    std::vector<PlotPoint> marks;  // dots
    std::string colour;            // "#1f77b4"
};

struct Axes {
    std::string xLabel, yLabel;  // with their units
    std::optional<Range> x, y;   // fixed; otherwise the data's, rounded out to ticks
};

struct Size {
    int width, height;  // CSS pixels
};

// What a screen reader says of a picture, and the picture's identifier, unique
// within the page ("length-points-plot").
struct PictureName {
    std::string id, title;
};

// Numbers far beyond any crane's (an erased -1.7e38, say) or not finite have
// no picture: the plot is then empty.
bool Plottable(long double value);

// Every point and mark must be plottable; nothing to draw gives empty.
std::string LinePlot(const PictureName& name, const Axes& axes, const std::vector<Series>& series, Size size);

// A surface over x and y as coloured cells: cells[r][c] is the value at row r
// (rising y, the first at y.from) and column c (rising x); the nodes are
// marked with their values. A key of colours under the plot spans every value
// shown, of the cells and of the nodes. Empty when a value is not plottable.
struct HeatGrid {
    Axes axes;  // both ranges given
    std::vector<std::vector<long double>> cells;
    std::vector<PlotPoint> nodes;
    std::vector<long double> nodeValues;
};
std::string HeatMap(const PictureName& name, const HeatGrid& grid, Size size);

struct Bar {
    std::string label;
    long double value;
    std::string colour;
    std::string mark;  // the text above the bar
};
std::string BarChart(const PictureName& name, const std::vector<Bar>& bars, const std::string& yLabel, Size size);

using chart::TickText;

}  // namespace kbln::report
