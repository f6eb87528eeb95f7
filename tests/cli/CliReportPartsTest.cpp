// SPDX-License-Identifier: GPL-3.0-or-later
// The pieces of check, report and the progress bar that need no program run:
// HTML escaping, the calibration curves through the live computation, the
// help's folding, the pictures' numbers, keys and names, and the time left of
// a transfer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "cli/Console.h"
#include "cli/TextWrap.h"
#include "report/Html.h"
#include "report/LiveCurves.h"
#include "report/NumberText.h"
#include "report/Svg.h"
#include "settings/Layout.h"

namespace kbln::ctl {
namespace {

namespace A = SettingsAddr;
using namespace report;
using namespace std::chrono_literals;

TEST(CliHtmlTest, TextsCannotBecomeMarkup) {
    const struct {
        std::string text, html;
    } cases[] = {
        {"<script>alert('x')</script>", "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;"},
        {"a \"b\" & c", "a &quot;b&quot; &amp; c"},
        {"&lt;", "&amp;lt;"},
        {"Кран №1 — 25 т", "Кран №1 — 25 т"},
        {std::string("a\0b", 3), "a\xEF\xBF\xBD" "b"},              // NUL
        {"\x1B[31m", "\xEF\xBF\xBD[31m"},                              // escape
        {"\xC2\x98", "\xEF\xBF\xBD"},                                  // U+0098, Windows-1251's 0x98
        {"\xFF\xFEx", "\xEF\xBF\xBD\xEF\xBF\xBDx"},                    // no UTF-8
        {"\xC0\xBC", "\xEF\xBF\xBD\xEF\xBF\xBD"},                      // an overlong "<"
        {"\xE2\x82", "\xEF\xBF\xBD"},                                  // cut short
        {"tab\there", "tab\there"},
    };
    for (const auto& c : cases) EXPECT_EQ(Html(c.text), c.html) << c.text;
}

TEST(CliHtmlTest, LineBreaksOfEveryKindBecomeBreaks) {
    EXPECT_EQ(HtmlLines("a\r\nb\nc\rd<"), "a<br>b<br>c<br>d&lt;");
    EXPECT_EQ(HtmlLines("line\r\n"), "line<br>");
    EXPECT_EQ(HtmlLines(""), "");
}

TEST(CliHtmlTest, TableCellsAreEscaped) {
    const std::string table = HtmlTable("id=\"t\"").Head({"<h>"}).Row({"a&b", "<i>"}).Text();
    EXPECT_EQ(table, "<table id=\"t\">\n<thead><tr><th>&lt;h&gt;</th></tr>\n</thead><tbody><tr><td>a&amp;b</td><td>"
                     "&lt;i&gt;</td></tr>\n</tbody></table>\n");
}

// A crane whose curves the test knows: length 10, 20, 30 m at 1, 5, 9 V;
// angle 10, 45, 78 degrees at 2, 5, 8 V; azimuth 0, 180, 270 at 0.5, 5, 7.25 V.
SettingsImage Calibrated() {
    SettingsImage s;
    s.PutByte(A::BoomTelescopic, 255);
    s.PutByte(A::AzimuthFitted, 255);
    s.PutReal24(A::SupplyVolts, 10);
    const long double points[][2][3] = {{{1, 5, 9}, {10, 20, 30}}, {{2, 5, 8}, {10, 45, 78}}, {{0.5, 5, 7.25}, {0, 180, 270}}};
    const std::uint16_t bases[][2] = {{A::LengthPointVolts, A::LengthPoints},
                                      {A::AnglePointVolts, A::AnglePoints},
                                      {A::AzimuthPointVolts, A::AzimuthPoints}};
    for (int c = 0; c < 3; ++c)
        for (int k = 0; k < 3; ++k) {
            s.PutReal24(A::Point(bases[c][0], k), points[c][0][k]);
            s.PutReal24(A::Point(bases[c][1], k), points[c][1][k]);
        }
    return s;
}

long double ValueAt(const std::vector<PlotPoint>& curve, long double volts) {
    const auto nearest = std::min_element(curve.begin(), curve.end(), [&](const PlotPoint& a, const PlotPoint& b) {
        return std::fabs(a.x - volts) < std::fabs(b.x - volts);
    });
    EXPECT_NEAR(static_cast<double>(nearest->x), static_cast<double>(volts), 1e-3);
    return nearest->y;
}

// The curve passes its three points; beyond them length and angle hold the
// end point's value, the azimuth goes on along the curve.
TEST(CliLiveCurvesTest, TheCurvesAreTheLiveComputations) {
    const SettingsImage s = Calibrated();
    const struct {
        Sensor sensor;
        Range volts;
        long double at[3], value[3];
        bool heldBeyond;
    } cases[] = {
        {Sensor::Length, {0, 10}, {1, 5, 9}, {10, 20, 30}, true},
        {Sensor::Angle, {0, 10}, {2, 5, 8}, {10, 45, 78}, true},
        {Sensor::Azimuth, {0, 10}, {0.5, 5, 7.25}, {0, 180, 270}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sensor));
        const auto curve = SensorCurve(s, c.sensor, c.volts, 10001);
        ASSERT_EQ(curve.size(), 10001u);
        EXPECT_NEAR(static_cast<double>(curve.front().x), 0, 1e-9);
        EXPECT_NEAR(static_cast<double>(curve.back().x), 10, 1e-3);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(static_cast<double>(ValueAt(curve, c.at[k])), static_cast<double>(c.value[k]), 0.05);
        const long double last = curve.back().y;
        if (c.heldBeyond) EXPECT_NEAR(static_cast<double>(last), static_cast<double>(c.value[2]), 1e-6);
        else EXPECT_GT(last, c.value[2] + 10);
    }
    EXPECT_TRUE(SensorCurve(s, Sensor::Length, {-1, 0}, 10).empty());
}

TEST(CliTextWrapTest, LinesAreFoldedByCharactersNotBytes) {
    EXPECT_EQ(Wrapped("один два три четыре", 2, 11), "  один два\n  три\n  четыре\n");
    EXPECT_EQ(Wrapped("один два три четыре", 2, 12), "  один два\n  три четыре\n");
    EXPECT_EQ(Wrapped("averyveryverylongword x", 4, 10), "    averyveryverylongword\n    x\n");
    EXPECT_EQ(Wrapped("", 2, 10), "");
}

TEST(CliSvgTest, AxisNumbersHaveTheDecimalsOfTheirStep) {
    EXPECT_EQ(TickText(25, 5), "25");
    EXPECT_EQ(TickText(2.5L, 0.5L), "2.5");
    EXPECT_EQ(TickText(-1e-12L, 0.2L), "0.0");
    EXPECT_EQ(TickText(0.15L, 0.05L), "0.15");
    EXPECT_FALSE(Plottable(-1.7e38L));
    EXPECT_FALSE(Plottable(NAN));
    EXPECT_EQ(LinePlot({"p", "p"}, {"x", "y", {}, {}}, {{{{0, 0}, {1, -1.7e38L}}, {}, "#000"}}, {300, 200}), "");
}

TEST(CliSvgTest, ThePageWritesNumbersWithTheDecimalComma) {
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"12.5", "12,5"}, {"-0.25", "-0,25"},         {"-1.7014e+38", "-1,7014e+38"}, {"1.9  5  5", "1,9  5  5"},
        {"25", "25"},     {"0x3F", "0x3F"},           {"crane.krn", "crane.krn"},     {"5.", "5."},
    };
    for (const auto& c : cases) EXPECT_EQ(WithDecimalComma(c.text), c.shown) << c.text;
    // The axes' numbers are texts of the page; the coordinates stay SVG's.
    const std::string svg = LinePlot({"p", "p"}, {"x", "y", Range{0, 2.5L}, Range{0, 1}}, {{{{0, 0}, {2.5L, 1}}, {}, "#000"}},
                                     {300, 200});
    EXPECT_NE(svg.find(">0,5</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">0,2</text>"), std::string::npos) << svg;
    EXPECT_FALSE(std::regex_search(svg, std::regex(">[^<]*[0-9][.][0-9][^<]*</text>"))) << svg;
    EXPECT_TRUE(std::regex_search(svg, std::regex("x=\"[0-9]+[.][0-9]\"")));
}

// The archive's files and the protocol write a measured value to its own
// decimals: a point whatever the locale, rounded as the binary value lies.
TEST(CliSvgTest, FixedDecimalsAreWrittenWithThePoint) {
    const struct {
        double x;
        int decimals;
        const char* text;
    } cases[] = {
        {14.2, 2, "14.20"}, {-0.065, 3, "-0.065"}, {5, 3, "5.000"}, {0.125, 2, "0.12"},
        {2.675, 2, "2.67"},  // 2.67499999... as a double
        {90.5, 0, "90"},    {-0.001, 2, "-0.00"}, {1e20, 0, "100000000000000000000"},
    };
    for (const auto& c : cases) EXPECT_EQ(FixedText(c.x, c.decimals), c.text) << c.x;
}

// The texts of a picture: its title, the axes' names, a bar's name and the
// mark above it.
struct PictureTexts {
    std::string title, x = "x", y = "y", bar = "10%", mark = "3";
};

// Three kinds of picture with the same texts, by their ids: a line plot, a
// heat map and a bar chart.
std::vector<std::pair<std::string, std::string>> EveryKindOfPicture(const PictureTexts& t) {
    HeatGrid grid;
    grid.axes = {t.x, t.y, Range{0, 1}, Range{0, 1}};
    grid.cells = {{1, 2}, {3, 4}};
    return {{"line", LinePlot({"line", t.title}, {t.x, t.y, {}, {}}, {{{{0, 0}, {1, 1}}, {}, "#000"}}, {300, 200})},
            {"heat", HeatMap({"heat", t.title}, grid, {300, 200})},
            {"bars", BarChart({"bars", t.title}, {{t.bar, 3, "#000", t.mark}}, t.y, {300, 200})}};
}

// Each kind of picture is the same image for a screen reader.
TEST(CliSvgTest, EveryPictureIsAnImageNamedByItsTitle) {
    for (const auto& [id, svg] : EveryKindOfPicture({"Кривая длины"})) {
        SCOPED_TRACE(id);
        const std::string open = svg.substr(0, svg.find('>') + 1);
        EXPECT_TRUE(open.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"" + id + "\"")) << open;
        EXPECT_NE(open.find(" role=\"img\""), std::string::npos) << open;
        EXPECT_NE(open.find(" aria-labelledby=\"" + id + "-title\""), std::string::npos) << open;
        EXPECT_EQ(svg.substr(open.size(), svg.find('\n', open.size() + 1) - open.size()),
                  "\n<title id=\"" + id + "-title\">Кривая длины</title>");
    }
}

// The key's two numbers hold every value of the picture, the cells' and the
// nodes' figures, whatever side of the cells the nodes lie; a value on one of
// the key's steps is its end, not a step beyond.
TEST(CliSvgTest, AHeatMapsKeyHoldsEveryValueItShows) {
    const struct {
        const char* what;
        std::vector<std::vector<long double>> cells;
        std::vector<long double> nodes;
        const char *from, *to;
    } cases[] = {
        {"nodes beyond the cells", {{0.77L, 1.5L, 2.2L}, {1.1L, 2.0L, 2.95L}}, {0.734L, 1.9L, 3.027L}, "0,70", "3,05"},
        {"a node at exactly 1", {{0.15L, 0.4L, 0.6L}, {0.3L, 0.7L, 0.89L}}, {0.15L, 0.5L, 1.0L}, "0,14", "1,00"},
        {"the ends on the key's steps", {{0.2L, 0.5L}, {0.7L, 0.8L}}, {0.2L, 0.8L}, "0,20", "0,80"},
        {"ends a hair off their steps", {{0.15L, 0.3L}, {0.45L, 0.55L}}, {0.09L, 0.6L}, "0,09", "0,60"},
        {"below zero", {{-0.52L, -0.1L}, {0.05L, 0.31L}}, {-0.55L, 0.3L}, "-0,56", "0,32"},
        {"one value", {{2, 2}, {2, 2}}, {2, 2}, "2,00", "2,02"},
    };
    static const std::regex keyNumbers("<g class=\"colour-key\">[^]*?>([-0-9,]+)</text>[^]*?>([-0-9,]+)</text>\n</g>");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HeatGrid grid;
        grid.axes = {"x", "y", Range{0, 1}, Range{0, 1}};
        grid.cells = c.cells;
        for (std::size_t k = 0; k < c.nodes.size(); ++k) grid.nodes.push_back({0.5L, 0.5L});
        grid.nodeValues = c.nodes;
        const std::string svg = HeatMap({"map", "map"}, grid, {340, 250});
        std::smatch key;
        ASSERT_TRUE(std::regex_search(svg, key, keyNumbers)) << svg;
        const auto number = [](std::string text) { return std::stold(text.replace(text.find(','), 1, ".")); };
        long double lowest = c.nodes[0], highest = c.nodes[0];
        for (const auto& row : c.cells)
            for (const long double v : row) lowest = std::min(lowest, v), highest = std::max(highest, v);
        for (const long double v : c.nodes) lowest = std::min(lowest, v), highest = std::max(highest, v);
        EXPECT_LE(number(key[1]), lowest) << key[0];
        EXPECT_GE(number(key[2]), highest) << key[0];
        EXPECT_LT(number(key[1]), number(key[2])) << key[0];
        EXPECT_EQ(key[1], c.from);
        EXPECT_EQ(key[2], c.to);
    }
}

// On paper a faint rim goes: each node's figures are black on the light
// colours and white on the dark ones, with a full rim of the other.
TEST(CliSvgTest, AHeatMapsFiguresStandOutOnTheirColour) {
    HeatGrid grid;
    grid.axes = {"x", "y", Range{0, 1}, Range{0, 1}};
    grid.cells = {{0, 1}, {0, 1}};
    grid.nodes = {{0.25L, 0.5L}, {0.75L, 0.5L}};
    grid.nodeValues = {0, 1};
    const std::string svg = HeatMap({"map", "map"}, grid, {340, 250});
    const std::string rim = " stroke-width=\"2.6\" paint-order=\"stroke\">";
    EXPECT_NE(svg.find("fill=\"#fff\" stroke=\"#000\"" + rim + "0,000</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find("fill=\"#000\" stroke=\"#fff\"" + rim + "1,000</text>"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("opacity"), std::string::npos) << svg;
}

// The rows of a heat map rise with its y axis: the first at the bottom, as a
// surface over length and angle reads. A node placed by the axes at the
// middle of each row lies in a cell of that row; the rows hold rising values,
// so their colours lighten from the first to the last, the low values dark.
TEST(CliSvgTest, AHeatMapsRowsRiseWithItsYAxis) {
    HeatGrid grid;
    grid.axes = {"x", "y", Range{0, 3}, Range{0, 3}};
    grid.cells = {{0, 0, 0}, {0.5L, 0.5L, 0.5L}, {1, 1, 1}};
    for (int r = 0; r < 3; ++r) {
        grid.nodes.push_back({1.5L, r + 0.5L});
        grid.nodeValues.push_back(grid.cells[r][0]);
    }
    const std::string svg = HeatMap({"map", "map"}, grid, {340, 250});
    const std::string plot = svg.substr(0, svg.find("<g class=\"colour-key\">"));
    struct Cell {
        double left, top, right, bottom, lightness;
    };
    std::vector<Cell> cells;
    static const std::regex cell(
        "<rect x=\"([0-9.]+)\" y=\"([0-9.]+)\" width=\"([0-9.]+)\" height=\"([0-9.]+)\" fill=\"#([0-9a-f]{6})\"/>");
    for (auto it = std::sregex_iterator(plot.begin(), plot.end(), cell); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const long rgb = std::stol(m[5].str(), nullptr, 16);
        const double lightness = 0.2126 * (rgb >> 16) + 0.7152 * (rgb >> 8 & 0xFF) + 0.0722 * (rgb & 0xFF);
        const double x = std::stod(m[1].str()), y = std::stod(m[2].str());
        cells.push_back({x, y, x + std::stod(m[3].str()), y + std::stod(m[4].str()), lightness});
    }
    ASSERT_EQ(cells.size(), 9u) << plot;
    static const std::regex node("<circle cx=\"([0-9.]+)\" cy=\"([0-9.]+)\"");
    std::vector<double> rowLightness;
    for (auto it = std::sregex_iterator(plot.begin(), plot.end(), node); it != std::sregex_iterator(); ++it) {
        const double x = std::stod((*it)[1].str()), y = std::stod((*it)[2].str());
        const auto under = std::find_if(cells.begin(), cells.end(), [&](const Cell& c) {
            return c.left <= x && x <= c.right && c.top <= y && y <= c.bottom;
        });
        ASSERT_NE(under, cells.end()) << "no cell under the node at " << x << ", " << y;
        rowLightness.push_back(under->lightness);
    }
    ASSERT_EQ(rowLightness.size(), 3u);
    EXPECT_LT(rowLightness[0], rowLightness[1]);
    EXPECT_LT(rowLightness[1], rowLightness[2]);
}

// Every text of a picture is a label: its title, axis names, bar names and
// the marks above the bars. None of them can end its element or its attribute.
TEST(CliSvgTest, LabelsAreEscaped) {
    const std::string label = "L<1 & \"2\"</text><script>";
    const std::string escaped = "L&lt;1 &amp; &quot;2&quot;&lt;/text&gt;&lt;script&gt;";
    const auto pictures =
        EveryKindOfPicture({label + " title", label + " x", label + " y", label + " bar", label + " mark"});
    for (const auto& [name, svg] : pictures) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(svg.empty());
        EXPECT_EQ(svg.find("<script>"), std::string::npos) << svg;
        EXPECT_EQ(svg.find("\"2\""), std::string::npos) << svg;
        EXPECT_NE(svg.find(escaped + " y"), std::string::npos) << svg;
        EXPECT_NE(svg.find(">" + escaped + " title</title>"), std::string::npos) << svg;
    }
    EXPECT_NE(pictures[0].second.find(escaped + " x"), std::string::npos);
    EXPECT_NE(pictures[1].second.find(escaped + " x"), std::string::npos);
    EXPECT_NE(pictures[2].second.find(">" + escaped + " bar<"), std::string::npos);
    EXPECT_NE(pictures[2].second.find(">" + escaped + " mark<"), std::string::npos);
}

// The time left goes by the time the first per cents took.
TEST(CliProgressTest, TheTimeLeftFollowsThePaceSoFar) {
    const struct {
        std::chrono::milliseconds elapsed;
        int percent;
        const char* text;
    } cases[] = {
        {0ms, 0, ""},         {900ms, 0, ""},           {1000ms, 1, "1:39 left"}, {10s, 50, "0:10 left"},
        {30s, 99, "0:00 left"}, {40s, 1, "1:06:00 left"}, {5s, 100, "0:00 left"},
    };
    for (const auto& c : cases) EXPECT_EQ(RemainingText(c.elapsed, c.percent), c.text) << c.percent;
}

}  // namespace
}  // namespace kbln::ctl
