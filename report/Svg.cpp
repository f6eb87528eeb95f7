// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/Svg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "report/Html.h"
#include "report/NumberText.h"

namespace kbln::report {

namespace {

constexpr long double kFarBeyondAnyCrane = 1e7L;
constexpr int kTargetTicks = 5;

// The plot area inside the picture: room for the tick labels and the axis names.
struct Frame {
    Size size;
    int left = 52, right = 14, top = 12, bottom = 38;
    int Width() const { return size.width - left - right; }
    int Height() const { return size.height - top - bottom; }
    chart::Box Area() const {
        return chart::Inside({0, 0, static_cast<long double>(size.width), static_cast<long double>(size.height)},
                             {static_cast<long double>(left), static_cast<long double>(top),
                              static_cast<long double>(right), static_cast<long double>(bottom)});
    }
};

std::string Num(long double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1Lf", v);
    return text;
}

long double TickStep(Range r) { return chart::TickStep(r, kTargetTicks); }
std::vector<long double> Ticks(Range r) { return chart::Ticks(r, TickStep(r)); }
Range Rounded(Range r) { return chart::RoundedOut(r, kTargetTicks); }

Range Span(const std::vector<Series>& series, long double PlotPoint::*axis) {
    Range r{INFINITY, -INFINITY};
    for (const Series& s : series)
        for (const auto* points : {&s.curve, &s.marks})
            for (const PlotPoint& p : *points) r = {std::min(r.from, p.*axis), std::max(r.to, p.*axis)};
    return r;
}

// The title is the picture's name for a screen reader, which reads the
// picture as one image and leaves its lines and numbers alone.
std::string Svg(const PictureName& name, Size size, const std::string& body) {
    const std::string titleId = Html(name.id + "-title");
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"" + Html(name.id) + "\" role=\"img\" aria-labelledby=\"" +
           titleId + "\" width=\"" + std::to_string(size.width) + "\" height=\"" + std::to_string(size.height) +
           "\" viewBox=\"0 0 " + std::to_string(size.width) + " " + std::to_string(size.height) +
           "\" font-size=\"11\">\n<title id=\"" + titleId + "\">" + Html(name.title) + "</title>\n" + body + "</svg>\n";
}

// An axis's or a key's number as the page writes it.
std::string NumberLabel(long double value, long double step) { return WithDecimalComma(TickText(value, step)); }

std::string Label(long double x, long double y, const std::string& text, const char* anchor, const char* more = "") {
    return "<text x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" text-anchor=\"" + anchor + "\"" + more + ">" + Html(text) +
           "</text>\n";
}

std::string LineOf(long double x1, long double y1, long double x2, long double y2, const char* style) {
    return "<line x1=\"" + Num(x1) + "\" y1=\"" + Num(y1) + "\" x2=\"" + Num(x2) + "\" y2=\"" + Num(y2) + "\" " +
           style + "/>\n";
}

// The frame, the grid lines at the ticks, their numbers and the axis names;
// a bar chart's own labels stand under it instead of x ticks.
std::string AxesOf(const Frame& f, const Axes& axes, const chart::Plot& plot, bool xTicks = true) {
    const chart::Scale &sx = plot.x, &sy = plot.y;
    std::string out = "<rect x=\"" + std::to_string(f.left) + "\" y=\"" + std::to_string(f.top) + "\" width=\"" +
                      std::to_string(f.Width()) + "\" height=\"" + std::to_string(f.Height()) +
                      "\" fill=\"none\" stroke=\"#555\"/>\n";
    if (xTicks)
        for (const long double v : Ticks(sx.range)) {
            out += LineOf(sx.Pixel(v), f.top, sx.Pixel(v), f.top + f.Height(), "stroke=\"#ddd\"");
            out += Label(sx.Pixel(v), f.top + f.Height() + 13, NumberLabel(v, TickStep(sx.range)), "middle");
        }
    for (const long double v : Ticks(sy.range)) {
        out += LineOf(f.left, sy.Pixel(v), f.left + f.Width(), sy.Pixel(v), "stroke=\"#ddd\"");
        out += Label(f.left - 4, sy.Pixel(v) + 4, NumberLabel(v, TickStep(sy.range)), "end");
    }
    out += Label(f.left + f.Width() / 2.0L, f.top + f.Height() + 28, axes.xLabel, "middle");
    const long double middle = f.top + f.Height() / 2.0L;
    out += Label(12, middle, axes.yLabel, "middle", (" transform=\"rotate(-90 12 " + Num(middle) + ")\"").c_str());
    return out;
}

bool AllPlottable(const std::vector<Series>& series) {
    for (const Series& s : series)
        for (const auto* points : {&s.curve, &s.marks})
            for (const PlotPoint& p : *points)
                if (!Plottable(p.x) || !Plottable(p.y)) return false;
    return true;
}

std::string Polyline(const std::vector<PlotPoint>& points, const chart::Plot& plot, const std::string& colour) {
    std::string out = "<polyline fill=\"none\" stroke-width=\"1.8\" stroke=\"" + colour + "\" points=\"";
    for (const PlotPoint& p : chart::PixelsOf(plot, points)) out += Num(p.x) + "," + Num(p.y) + " ";
    return out + "\"/>\n";
}

std::string Dots(const std::vector<PlotPoint>& points, const chart::Plot& plot, const std::string& colour) {
    std::string out;
    for (const PlotPoint& p : chart::PixelsOf(plot, points))
        out += "<circle cx=\"" + Num(p.x) + "\" cy=\"" + Num(p.y) + "\" r=\"3.2\" fill=\"" + colour +
               "\" stroke=\"#000\" stroke-width=\"0.8\"/>\n";
    return out;
}

using Rgb = std::array<int, 3>;

// Dark blue through green to yellow, readable in grey as well.
Rgb HeatRgb(long double t) {
    static constexpr std::array<Rgb, 5> stops{{{68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}}};
    t = std::clamp(t, 0.0L, 1.0L) * (stops.size() - 1);
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(t), stops.size() - 2);
    const long double f = t - k;
    Rgb rgb;
    for (int c = 0; c < 3; ++c) rgb[c] = static_cast<int>(std::lround(stops[k][c] + f * (stops[k + 1][c] - stops[k][c])));
    return rgb;
}

std::string HeatColour(long double t) {
    const Rgb rgb = HeatRgb(t);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return text;
}

// Black figures on the light colours, white ones on the dark, each with a
// rim of the other at full strength: readable on screen and on paper, in
// colour and in grey.
const char* NodeTextStyle(long double t) {
    const Rgb rgb = HeatRgb(t);
    const bool light = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2] > 140;
    return light ? " fill=\"#000\" stroke=\"#fff\" stroke-width=\"2.6\" paint-order=\"stroke\""
                 : " fill=\"#fff\" stroke=\"#000\" stroke-width=\"2.6\" paint-order=\"stroke\"";
}

std::string Rect(long double x, long double y, long double w, long double h, const std::string& fill) {
    return "<rect x=\"" + Num(x) + "\" y=\"" + Num(y) + "\" width=\"" + Num(w) + "\" height=\"" + Num(h) +
           "\" fill=\"" + fill + "\"/>\n";
}

// Every value the picture shows: the cells' and the nodes'.
Range ValueSpan(const HeatGrid& g) {
    Range r{INFINITY, -INFINITY};
    for (const auto& row : g.cells)
        for (const long double v : row) r = {std::min(r.from, v), std::max(r.to, v)};
    for (const long double v : g.nodeValues) r = {std::min(r.from, v), std::max(r.to, v)};
    return r;
}

// The colours run from the key's lower number to its upper one; both are
// rounded outwards to the figures they are written with, so that the two hold
// every value shown. A value on a step stays on it (1.000 is the end 1.00, not
// 1.02): the division of a binary fraction by the step is a hair off a whole.
struct Key {
    Range range;
    long double step;
};

Key KeyOf(Range values) {
    const long double step = TickStep(chart::Spanning(values.from, values.to)) / 10;
    const auto [from, to] = chart::OutToSteps(values, step);
    return {{from, to > from ? to : from + step}, step};
}

long double KeyPlace(const Key& key, long double value) {
    return (value - key.range.from) / (key.range.to - key.range.from);
}

// Ten colour steps from the key's lower to its upper number, under the plot.
std::string ColourKey(const Frame& f, const Key& key) {
    std::string out = "<g class=\"colour-key\">\n";
    const long double width = f.Width() / 2.0L / 10, y = f.size.height - 12.0L;
    const long double left = f.left + f.Width() / 4.0L;
    for (int k = 0; k < 10; ++k) out += Rect(left + k * width, y, width + 0.5L, 8, HeatColour((k + 0.5L) / 10));
    out += Label(left - 3, y + 8, NumberLabel(key.range.from, key.step), "end");
    out += Label(left + 10 * width + 3, y + 8, NumberLabel(key.range.to, key.step), "start");
    return out + "</g>\n";
}

}  // namespace

bool Plottable(long double value) { return std::isfinite(value) && std::fabs(value) < kFarBeyondAnyCrane; }

std::string LinePlot(const PictureName& name, const Axes& axes, const std::vector<Series>& series, Size size) {
    if (!AllPlottable(series) || !std::isfinite(Span(series, &PlotPoint::x).from)) return {};
    const Frame f{size};
    const chart::Plot plot(f.Area(), axes.x.value_or(Rounded(Span(series, &PlotPoint::x))),
                           axes.y.value_or(Rounded(Span(series, &PlotPoint::y))));
    std::string body = AxesOf(f, axes, plot);
    // A nested viewport of the plot area's own clips a curve that leaves it.
    const std::string area = std::to_string(f.left) + " " + std::to_string(f.top) + " " + std::to_string(f.Width()) +
                             " " + std::to_string(f.Height());
    body += "<svg x=\"" + std::to_string(f.left) + "\" y=\"" + std::to_string(f.top) + "\" width=\"" +
            std::to_string(f.Width()) + "\" height=\"" + std::to_string(f.Height()) + "\" viewBox=\"" + area + "\">\n";
    for (const Series& s : series) body += Polyline(s.curve, plot, s.colour);
    body += "</svg>\n";
    for (const Series& s : series) body += Dots(s.marks, plot, s.colour);
    return Svg(name, size, body);
}

std::string HeatMap(const PictureName& name, const HeatGrid& g, Size size) {
    const Range values = ValueSpan(g);
    if (g.cells.empty() || g.cells[0].empty() || !Plottable(values.from) || !Plottable(values.to)) return {};
    for (const long double v : g.nodeValues)
        if (!Plottable(v)) return {};
    const Key key = KeyOf(values);
    Frame f{size};
    f.bottom = 56;
    const chart::Plot plot(f.Area(), *g.axes.x, *g.axes.y);
    const std::size_t rows = g.cells.size(), columns = g.cells[0].size();
    const long double w = f.Width() / static_cast<long double>(columns), h = f.Height() / static_cast<long double>(rows);
    std::string body;
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            body += Rect(f.left + c * w, f.top + f.Height() - (r + 1) * h, w + 0.4L, h + 0.4L,
                         HeatColour(KeyPlace(key, g.cells[r][c])));
    body += AxesOf(f, g.axes, plot);
    for (std::size_t k = 0; k < g.nodes.size(); ++k) {
        const auto [x, y] = plot.PixelOf(g.nodes[k]);
        body += "<circle cx=\"" + Num(x) + "\" cy=\"" + Num(y) + "\" r=\"2.5\" fill=\"#fff\" stroke=\"#000\"/>\n";
        // Inside the frame, beside the node, on about the node's colour.
        const bool leftEdge = x < f.left + 20, rightEdge = x > f.left + f.Width() - 20;
        const long double tx = leftEdge ? x + 4 : rightEdge ? x - 4 : x;
        const long double ty = y < f.top + 14 ? y + 14 : y - 5;
        body += Label(tx, ty, NumberLabel(g.nodeValues[k], 0.001L), leftEdge ? "start" : rightEdge ? "end" : "middle",
                      NodeTextStyle(KeyPlace(key, g.nodeValues[k])));
    }
    return Svg(name, size, body + ColourKey(f, key));
}

std::string BarChart(const PictureName& name, const std::vector<Bar>& bars, const std::string& yLabel, Size size) {
    if (bars.empty()) return {};
    const Frame f{size};
    long double top = 0;
    for (const Bar& b : bars) top = std::max(top, b.value);
    const Range yRange = Rounded({0, top > 0 ? top * 1.1L : 1});
    const chart::Plot plot(f.Area(), {0, static_cast<long double>(bars.size())}, yRange);
    std::string body = AxesOf(f, Axes{"", yLabel, {}, {}}, plot, false);
    for (std::size_t k = 0; k < bars.size(); ++k) {
        const chart::Box b = chart::BarBox(plot, static_cast<int>(k), bars[k].value, 2);
        body += Rect(b.left, b.top, b.Width(), b.Height(), bars[k].colour);
        body += Label((b.left + b.right) / 2, b.top - 3, bars[k].mark, "middle", " font-size=\"9\"");
        body += Label((b.left + b.right) / 2, f.top + f.Height() + 13, bars[k].label, "middle", " font-size=\"9.5\"");
    }
    return Svg(name, size, body);
}

}  // namespace kbln::report
