// SPDX-License-Identifier: GPL-3.0-or-later
// The report's sections on what a settings file sets: the boom, the sensors,
// the three calibrations, the load and the load chart.

#include <algorithm>
#include <array>

#include "settings/CraneConfig.h"
#include "report/Html.h"
#include "report/LiveCurves.h"
#include "report/NumberText.h"
#include "report/ReportSections.h"
#include "report/Svg.h"
#include "measure/CapacityCurve.h"
#include "measure/Interpolation.h"
#include "settings/Cp1251.h"
#include "settings/Layout.h"

namespace kbln::report {

namespace {

namespace A = SettingsAddr;

// Renders what a settings file sets as tables and pictures, one section function for each topic.
// Numbers go to the tables as stored, through Stored and Number, while the curves and surfaces
// come from the measuring functions, so that a picture shows how the stored points are
// interpolated. The telescopic and load-by-pressure flags decide which rows, matrices and pictures
// appear. A picture function that cannot draw returns an empty string, which PictureOrNote turns
// into a note, so the tables appear even when the values are out of range.
constexpr Size kPlot{340, 230};
// 121 points make 120 equal steps, with both ends of the range included.
constexpr int kCurvePoints = 121;
const char* const kNoPicture = "<p class=\"note\">График не построен: значения вне разумных пределов.</p>\n";

// Any value but zero counts as set, not just 1.
bool Flag(const SettingsImage& s, std::uint16_t address) { return s.GetByte(address) != 0; }

// An empty string is the sign, throughout these sections, that no picture was drawn.
std::string PictureOrNote(const std::string& svg) { return svg.empty() ? kNoPicture : svg; }

// --- The boom ------------------------------------------------------------------

std::string BoomTable(const SettingsImage& s) {
    HtmlTable t("class=\"pairs\"");
    // The flag chooses labels and values together: a telescopic boom shows three values, one of
    // constant length only the first of each group.
    const bool telescopic = Flag(s, A::BoomTelescopic);
    t.Row({"Тип стрелы", telescopic ? "Телескопируемая стрела" : "Стрела постоянной длины"});
    t.Row({telescopic ? "Точки юстировки длины стрелы (мин., сред., макс.), м" : "Длина стрелы, м",
           telescopic ? StoredThree(s, A::LengthPoints) : Stored(s, A::LengthPoints)});
    t.Row({"Точки юстировки угла стрелы (мин., сред., макс.), °", StoredThree(s, A::AnglePoints)});
    t.Row({"A: от пяты стрелы до крепления гидроцилиндра на стреле, м", Stored(s, A::BoomMountA)});
    t.Row({"B: от пяты стрелы до нижнего крепления гидроцилиндра, м", Stored(s, A::BaseMountB)});
    t.Row({"C: длина гидроцилиндра при угле Alpha, м", Stored(s, A::CylinderLengthC)});
    t.Row({"Alpha: угол стрелы, при котором задана длина C, °", Stored(s, A::ReferenceAngleAlpha)});
    // The offset is stored with the opposite sign to the distance shown: a stored -1.5 appears as
    // 1,5. That is why this row negates the value and calls Number instead of Stored.
    t.Row({"Расстояние от пяты стрелы до оси вращения, м", Number(-s.GetReal24(A::RadiusOffset))});
    t.Row({"Смещение оси головного блока от оси стрелы при мин. длине, м", Stored(s, A::Point(A::RadiusNorms, 0))});
    // A boom of constant length has no second end to its travel, so the second norm is left out.
    if (telescopic) t.Row({"То же при макс. длине стрелы, м", Stored(s, A::Point(A::RadiusNorms, 1))});
    t.Row({telescopic ? "Угол прогиба в точках длины (мин., сред., макс.), °/т" : "Угол прогиба, °/т",
           telescopic ? StoredThree(s, A::DeflectionAngles) : Stored(s, A::DeflectionAngles)});
    t.Row({"Измерение азимута", Flag(s, A::AzimuthFitted) ? "есть" : "нет"});
    return t.Text();
}

// --- The sensors -----------------------------------------------------------------

struct ToleranceRow {
    A::ToleranceChannel channel;
    // Null for the load channel, whose name depends on the settings; ToleranceTable then asks
    // LoadSensorName.
    const char* name;
};

// LoadTable uses the same wording for the way of measuring, so a change here shows in both tables.
std::string LoadSensorName(const SettingsImage& s) {
    return Flag(s, A::LoadByPressure) ? "Давление в гидроцилиндре" : "Усилие в канате";
}

// Lists all five channels, including those the crane does not use; the last column tells them
// apart, so tolerances stored for an idle channel can still be read.
std::string ToleranceTable(const SettingsImage& s) {
    const ToleranceRow rows[] = {{A::ToleranceChannel::Load, nullptr},
                                 {A::ToleranceChannel::Length, "Длина стрелы"},
                                 {A::ToleranceChannel::Angle, "Угол стрелы"},
                                 {A::ToleranceChannel::Azimuth, "Азимут"},
                                 {A::ToleranceChannel::RodPressure, "Давление в штоке"}};
    HtmlTable t("class=\"num\" id=\"tolerances\"");
    t.Head({"Сигнал датчика", "Мин. допуск, В", "Макс. допуск, В", "Канал"});
    for (const ToleranceRow& r : rows)
        t.Row({r.name ? r.name : LoadSensorName(s), Stored(s, A::ToleranceMin(r.channel)),
               Stored(s, A::ToleranceMax(r.channel)), CraneConfig(s).InUse(r.channel) ? "в работе" : "не используется"});
    return t.Text();
}

// The table lies on its side: channel numbers form the head and the names one row beneath. A
// channel without a name keeps its empty cell, otherwise later names would slip under the wrong
// number.
std::string ChannelNames(const SettingsImage& s) {
    HtmlTable t("class=\"num\" id=\"channel-names\"");
    std::vector<std::string> head, names;
    for (int k = 0; k < A::ChannelCount; ++k) {
        head.push_back(std::to_string(k + 1));
        names.push_back(Cp1251ToUtf8(s.GetString(A::ChannelName(k), A::ChannelNameMax)));
    }
    return t.Head(head).Row(names).Text();
}

// --- The calibrations --------------------------------------------------------------

struct Calibration {
    Sensor sensor;
    const char* title;
    const char* quantity;  // the axis name, with the unit
    // Base addresses of two groups of three values; entry k of one belongs to entry k of the
    // other.
    std::uint16_t volts, values;
    // The table's id in the page, and with "-plot" added the picture's, so it must be unique among
    // all tables and pictures.
    const char* id;
    // The end of the caption's sentence: it follows a semicolon and CalibrationFigure adds the
    // full stop, so it starts in lower case and has none of its own.
    const char* note;
};

// The order here is the order on the page. Each row must name the sensor, the addresses and the
// note of the same quantity, as nothing checks that they match.
constexpr Calibration kCalibrations[] = {
    {Sensor::Length, "Длина стрелы", "Длина стрелы, м", A::LengthPointVolts, A::LengthPoints, "length-points",
     "за крайними точками напряжение ограничивается, длина остаётся длиной крайней точки"},
    {Sensor::Angle, "Угол стрелы", "Угол стрелы, °", A::AnglePointVolts, A::AnglePoints, "angle-points",
     "за крайними точками напряжение ограничивается, угол остаётся углом крайней точки"},
    {Sensor::Azimuth, "Азимут", "Азимут, °", A::AzimuthPointVolts, A::AzimuthPoints, "azimuth-points",
     "за крайними точками азимут продолжается по той же кривой"},
};

// The angle is always in use; length needs a telescopic boom and azimuth a fitted sensor.
bool InUse(const SettingsImage& s, Sensor sensor) {
    if (sensor == Sensor::Length) return CraneConfig(s).telescopic;
    if (sensor == Sensor::Azimuth) return CraneConfig(s).azimuth;
    return true;
}

// Pairs each recorded voltage, as x, with the value set for it, as y.
std::array<PlotPoint, 3> Points(const SettingsImage& s, const Calibration& c) {
    std::array<PlotPoint, 3> p;
    for (int k = 0; k < 3; ++k) p[k] = {s.GetReal24(A::Point(c.volts, k)), s.GetReal24(A::Point(c.values, k))};
    return p;
}

// A little beyond the outer points on either side, so the ends of the curve show.
Range VoltRange(const std::array<PlotPoint, 3>& p) {
    // The smallest and largest are searched for, since a sensor's voltage may fall as its value
    // rises. Given a list, std::minmax returns values and not references, so lo and hi stay valid.
    const auto [lo, hi] = std::minmax({p[0].x, p[1].x, p[2].x});
    // The margin is 12 % of the span but at least 0.1 V, so points that coincide still give a
    // range with some width.
    const long double pad = std::max((hi - lo) * 0.12L, 0.1L);
    // Voltages do not go below zero: points from 0.2 to 4.2 V have a margin of 0.48, and the range
    // becomes 0 to 4.68.
    return {std::max(lo - pad, 0.0L), hi + pad};
}

std::string CalibrationFigure(const SettingsImage& s, const Calibration& c) {
    const auto points = Points(s, c);
    HtmlTable t(std::string("class=\"num\" id=\"") + c.id + "\"");
    t.Head({"Точка", "Записано, В", c.quantity});
    for (int k = 0; k < 3; ++k) t.Row({std::to_string(k + 1), Number(points[k].x), Number(points[k].y)});
    std::string plot;
    // When an outer voltage cannot be plotted the curve is not computed. The plot stays empty, the
    // figure carries the note, and the table above still shows the stored numbers.
    if (Plottable(points[0].x) && Plottable(points[2].x)) {
        // The curve is computed over the widened voltage range, while the marks are the three
        // recorded points themselves.
        const auto curve = SensorCurve(s, c.sensor, VoltRange(points), kCurvePoints);
        plot = LinePlot({std::string(c.id) + "-plot", std::string("Кривая юстировки: ") + c.quantity + " по напряжению датчика"},
                        {"Напряжение датчика, В", c.quantity, {}, {}},
                        {{curve, {points.begin(), points.end()}, "#1f4e9c"}}, kPlot);
    }
    return "<div class=\"calibration\"><h3>" + Html(c.title) + "</h3>\n" + t.Text() +
           Figure(PictureOrNote(plot), std::string("Кривая программы через три точки; ") + c.note + ".") + "</div>\n";
}

// --- The load ----------------------------------------------------------------------

using Surface = long double (*)(std::uint16_t, long double, long double, const SettingsImage&);

// A 3 × 3 matrix of the load calibration with the function that reads between its nodes. The
// address function and the base must belong to the same matrix: the first serves the table and the
// marks, the second the surface.
struct LoadMatrix {
    const char* title;
    const char* id;
    // Takes the length index first, then the angle index.
    std::uint16_t (*at)(int, int);
    std::uint16_t base;
    Surface surface;
};

// Offsets are interpolated by the quadratic surface and sensitivities by the rational one;
// exchanging them would draw curves that miss how the load is read.
const LoadMatrix kMatrices[] = {
    {"Смещения (кран без нагрузки), В", "load-offsets", A::LoadOffsets, A::LoadOffsetsBase, QuadraticSurface},
    {"Чувствительности (относительные)", "load-sensitivities", A::LoadSensitivities, A::LoadSensitivitiesBase,
     RationalSurface},
};

// lengthRows is 3 for a telescopic boom and 1 for a boom of constant length, where only the first
// row of the matrix is shown.
std::string MatrixTable(const SettingsImage& s, const LoadMatrix& m, int lengthRows) {
    HtmlTable t(std::string("class=\"num\" id=\"") + m.id + "\"");
    std::vector<std::string> head{"Длина \\ угол"};
    for (int j = 0; j < 3; ++j) head.push_back(Stored(s, A::Point(A::AnglePoints, j)) + "°");
    t.Head(head);
    for (int i = 0; i < lengthRows; ++i) {
        std::vector<std::string> row{Stored(s, A::Point(A::LengthPoints, i)) + " м"};
        for (int j = 0; j < 3; ++j) row.push_back(Stored(s, m.at(i, j)));
        t.Row(row);
    }
    return t.Text();
}

constexpr int kHeatColumns = 24, kHeatRows = 16;

// The surface as the live load reads it, over the grid of the calibration points.
std::string SurfaceMap(const SettingsImage& s, const LoadMatrix& m) {
    const Range angles{s.GetReal24(A::Point(A::AnglePoints, 0)), s.GetReal24(A::Point(A::AnglePoints, 2))};
    const Range lengths{s.GetReal24(A::Point(A::LengthPoints, 0)), s.GetReal24(A::Point(A::LengthPoints, 2))};
    // Both ranges must rise from the first point to the last. Written as a negation, the test also
    // refuses NaN; the empty string then leads to the note.
    if (!(angles.to > angles.from && lengths.to > lengths.from)) return {};
    HeatGrid g;
    g.axes = {"Угол стрелы, °", "Длина стрелы, м", angles, lengths};
    for (int r = 0; r < kHeatRows; ++r) {
        // Each cell takes the value at its centre, hence the half: lengths from 10 to 26 m in 16
        // rows are sampled at 10.5, 11.5 and on to 25.5.
        const long double length = lengths.from + (lengths.to - lengths.from) * (r + 0.5L) / kHeatRows;
        auto& row = g.cells.emplace_back();
        for (int c = 0; c < kHeatColumns; ++c)
            row.push_back(m.surface(m.base, angles.from + (angles.to - angles.from) * (c + 0.5L) / kHeatColumns, length, s));
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Nodes and their values are matched by position, so the two pushes must stay in step.
            // The angle j is the x and the length i the y, though the matrix is addressed with the
            // length first.
            g.nodes.push_back({s.GetReal24(A::Point(A::AnglePoints, j)), s.GetReal24(A::Point(A::LengthPoints, i))});
            g.nodeValues.push_back(s.GetReal24(m.at(i, j)));
        }
    return HeatMap({std::string(m.id) + "-map", std::string(m.title) + " по углу и длине стрелы"}, g, {340, 250});
}

// A boom of constant length has one row: the surface is a curve over the angle.
std::string SurfaceCurve(const SettingsImage& s, const LoadMatrix& m) {
    const Range angles{s.GetReal24(A::Point(A::AnglePoints, 0)), s.GetReal24(A::Point(A::AnglePoints, 2))};
    if (!(angles.to > angles.from)) return {};
    // The one length of the boom is the first length point, the same that heads the single row of
    // MatrixTable.
    const long double length = s.GetReal24(A::LengthPoints);
    Series line{{}, {}, "#1f4e9c"};
    for (int k = 0; k < kCurvePoints; ++k) {
        // Dividing by one less than the number of points puts the last on the upper end: from 0 to
        // 60° the step is 0.5°, and k = 120 gives 60°.
        const long double angle = angles.from + (angles.to - angles.from) * k / (kCurvePoints - 1);
        line.curve.push_back({angle, m.surface(m.base, angle, length, s)});
    }
    for (int j = 0; j < 3; ++j) line.marks.push_back({s.GetReal24(A::Point(A::AnglePoints, j)), s.GetReal24(m.at(0, j))});
    return LinePlot({std::string(m.id) + "-plot", std::string(m.title) + " по углу стрелы"}, {"Угол стрелы, °", m.title, {}, {}},
                    {line}, kPlot);
}

std::string MatrixFigure(const SettingsImage& s, const LoadMatrix& m) {
    // One flag settles the picture, the caption and the number of table rows, so that the three
    // describe the same boom.
    const bool telescopic = Flag(s, A::BoomTelescopic);
    const std::string picture = telescopic ? SurfaceMap(s, m) : SurfaceCurve(s, m);
    const char* caption = telescopic ? "Поверхность, по которой программа читает вес: узлы — записанные значения."
                                     : "Кривая по углу, по которой программа читает вес.";
    return "<div class=\"matrix\"><h3>" + Html(m.title) + "</h3>\n" + MatrixTable(s, m, telescopic ? 3 : 1) +
           Figure(PictureOrNote(picture), caption) + "</div>\n";
}

std::string LoadTable(const SettingsImage& s) {
    HtmlTable t("class=\"pairs\"");
    const bool pressure = Flag(s, A::LoadByPressure);
    t.Row({"Способ измерения веса груза", LoadSensorName(s)});
    // With pressure the offsets and sensitivities vary with angle and length, so LoadSection shows
    // the matrices below. With rope force one number of each is shown here, element (0, 0).
    if (pressure) {
        t.Row({"Компенсировать давление в штоке", YesNo(Flag(s, A::RodCompensation))});
        // The ratio is listed only when rod compensation is on.
        if (Flag(s, A::RodCompensation)) t.Row({"Шток / поршень", Stored(s, A::RodRatio)});
    } else {
        t.Row({"Смещение, В", Stored(s, A::LoadOffsets(0, 0))});
        t.Row({"Чувствительность", Stored(s, A::LoadSensitivities(0, 0))});
    }
    t.Row({"Нормировка веса", Stored(s, A::LoadNorm)});
    t.Row({"Вес крюка, т", Stored(s, A::HookWeight)});
    return t.Text();
}

// --- The load chart ---------------------------------------------------------------

const char* const kRowColours[] = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd", "#ff7f0e",
                                   "#17becf", "#8c564b", "#e377c2", "#7f7f7f", "#bcbd22"};

// The table's swatches and the chart's curves both take their colour here, which is what links a
// row to its curve. The colours repeat after ten rows: row 10 has that of row 0.
std::string RowColour(int row) { return kRowColours[row % std::size(kRowColours)]; }

std::string CapacityTable(const SettingsImage& s) {
    HtmlTable t("class=\"num\" id=\"capacity-table\"");
    t.Head({"Цвет", "Реж.", "Длина стрелы, м", "Вылет 1, м", "Грузоп. 1, т", "Вылет 2, м", "Грузоп. 2, т", "Вылет 3, м",
            "Грузоп. 3, т"});
    const CraneConfig crane(s);
    for (int r = 0; r < crane.rows; ++r) {
        const std::uint16_t row = A::CapacityRow(r);
        // A boom of constant length has its one length in every row, as the window shows it.
        std::vector<std::string> cells{std::to_string(s.GetByte(row + A::CapacityRowNumber)),
                                       Stored(s, crane.telescopic ? row + A::CapacityRowLength : A::LengthPoints)};
        // Radius and load alternate, as in the headings. With the swatch, the row number and the
        // length this makes nine cells, one for each heading.
        for (int k = 0; k < 3; ++k) {
            cells.push_back(Stored(s, A::Point(row + A::CapacityRowRadii, k)));
            cells.push_back(Stored(s, A::Point(row + A::CapacityRowLoads, k)));
        }
        // The swatch is ready markup and is passed apart from the cells, which are plain text.
        t.RowAfterMarkup("<span class=\"swatch\" style=\"background:" + RowColour(r) + "\"></span>", cells);
    }
    return t.Text();
}

std::string CapacityChart(const SettingsImage& s) {
    std::vector<Series> series;
    long double widest = 0;
    for (int r = 0, rows = CraneConfig(s).rows; r < rows; ++r) {
        Series line{{}, {}, RowColour(r)};
        for (const CurvePoint& p : CapacityCurve(r, s)) line.curve.push_back({p.radius, p.capacity});
        const std::uint16_t row = A::CapacityRow(r);
        for (int k = 0; k < 3; ++k)
            line.marks.push_back({s.GetReal24(A::Point(row + A::CapacityRowRadii, k)),
                                  s.GetReal24(A::Point(row + A::CapacityRowLoads, k))});
        // The axis runs 5 % past the largest third radius among the rows: 20 m gives an axis to 21
        // m.
        widest = std::max(widest, 1.05L * line.marks[2].x);
        series.push_back(std::move(line));
    }
    // No rows, or axis limits that cannot be plotted, give no chart. The vertical axis starts at
    // zero, so its upper end must be above zero.
    if (series.empty() || !Plottable(widest) || !Plottable(CapacityAxisMax(s)) || !(CapacityAxisMax(s) > 0)) return {};
    const Axes axes{"Вылет, м", "Грузоподъемность, т", Range{0, widest}, Range{0, CapacityAxisMax(s)}};
    return LinePlot({"capacity-chart", "Грузоподъемность по вылету, кривая каждой строки таблицы"}, axes, series,
                    {560, 300});
}

}  // namespace

std::string BoomSection(const SettingsImage& s) { return Heading("Стрела крана") + BoomTable(s); }

std::string SensorsSection(const SettingsImage& s) {
    HtmlTable supply("class=\"pairs\"");
    supply.Row({"Напряжение питания датчиков, В", Stored(s, A::SupplyVolts)});
    supply.Row({"Усреднение", std::to_string(s.GetByte(A::SensorAveraging))});
    return Heading("Датчики крана") + supply.Text() + ToleranceTable(s) + "<h3>Каналы разовых команд</h3>\n" +
           ChannelNames(s);
}

std::string CalibrationSection(const SettingsImage& s) {
    std::string out = Heading("Юстировка датчиков") + "<div class=\"pair\">";
    // Sensors not in use are left out here, although their tolerances are still listed in
    // ToleranceTable.
    for (const Calibration& c : kCalibrations)
        if (InUse(s, c.sensor)) out += CalibrationFigure(s, c);
    return out + "</div>\n";
}

std::string LoadSection(const SettingsImage& s) {
    std::string out = Heading("Вес груза") + LoadTable(s);
    // The matrices are drawn only for measuring by pressure; for rope force LoadTable has already
    // given the two numbers.
    if (Flag(s, A::LoadByPressure)) {
        out += "<div class=\"pair\">";
        for (const LoadMatrix& m : kMatrices) out += MatrixFigure(s, m);
        out += "</div>\n";
    }
    return out;
}

std::string CapacitySection(const SettingsImage& s) {
    // This affects only the sentence above the table. The table and the chart show all configured
    // rows either way.
    const bool byLength = CraneConfig(s).rowsByLength;
    const std::string choice = byLength ? "Строка выбирается по длине стрелы: первая, чья длина больше текущей."
                                        : "Строка по длине стрелы не выбирается: программа читает строку 0.";
    // The chart stays on the sheet of its table and heading.
    return "<div class=\"keep\" id=\"capacity\">" + Heading("Грузоподъемность") + "<p>" + Html(choice) + "</p>\n" +
           CapacityTable(s) +
           Figure(PictureOrNote(CapacityChart(s)), "Грузоподъемность по вылету, по кривой каждой строки таблицы; "
                                                   "точки — записанные значения.") +
           "</div>\n";
}

std::string Heading(const std::string& text) { return "<h2>" + Html(text) + "</h2>\n"; }

// The picture is inserted as it is, since it is an SVG or the note from PictureOrNote, both
// already markup; the caption is plain text and goes through Html.
std::string Figure(const std::string& picture, const std::string& caption) {
    return "<figure>" + picture + "<figcaption>" + Html(caption) + "</figcaption></figure>\n";
}

std::string Stored(const SettingsImage& s, std::uint16_t address) { return Number(s.GetReal24(address)); }

std::string Number(long double x) { return WithDecimalComma(Real24Text(x)); }

// The base is the address of a group of three values, and A::Point finds each within it.
std::string StoredThree(const SettingsImage& s, std::uint16_t base) {
    return Stored(s, A::Point(base, 0)) + " / " + Stored(s, A::Point(base, 1)) + " / " + Stored(s, A::Point(base, 2));
}

std::string YesNo(bool yes) { return yes ? "да" : "нет"; }

}  // namespace kbln::report
