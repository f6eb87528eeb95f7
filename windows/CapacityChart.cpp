// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows/CapacityChart.h"

#include <QLocale>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kbln {

namespace {

// A wish rather than a count: the step comes from chart::TickStep, so the number of grid lines can
// differ from 8.
constexpr int kRadiusIntervals = 8;
constexpr int kCapacityIntervals = 8;
constexpr int kCaptionGap = 6;
const QColor kLime(0x00, 0xFF, 0x00);
const QColor kRed(0xFF, 0x00, 0x00);
const QString kCapacityCaption = QStringLiteral("Грузоподъемность");
const QString kRadiusCaption = QStringLiteral("Вылет");

// Window colours the inside of the bar, which Qt fills because autoFillBackground is on;
// WindowText colours the outline, as a plain QFrame box draws with it.
void Fill(QFrame& bar, const QColor& colour) {
    QPalette palette = bar.palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::WindowText, Qt::black);
    bar.setPalette(palette);
}

QString Number(long double value) { return QLocale().toString(static_cast<double>(value), 'f', 2); }

}  // namespace

TCapacityChart::TCapacityChart(QWidget* parent) : TChartWidget(parent), Shape1(new QFrame(this)) {
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setLineWidth(BarOutline);
    Shape1->setAutoFillBackground(true);
    Fill(*Shape1, kLime);
    Shape1->hide();
}

// The curve and axes are only stored here and painted later, but the bar is a child widget with a
// geometry of its own, so it has to be moved by hand when the axes change.
void TCapacityChart::SetCurve(const QList<QPointF>& points, chart::Range radii, chart::Range capacities) {
    points_ = points;
    SetAxes({radii, kRadiusIntervals}, {capacities, kCapacityIntervals});
    if (Shape1->isVisible()) PlaceLoadBar();
}

// Radius and load are kept because a later resize or a new curve places the bar again from them.
void TCapacityChart::ShowLoad(long double radius, long double load, bool overloaded) {
    radius_ = radius;
    load_ = load;
    Fill(*Shape1, overloaded ? kRed : kLime);
    PlaceLoadBar();
    Shape1->show();
}

void TCapacityChart::HideLoad() { Shape1->hide(); }

// The bar stands on the zero of the capacity axis, at least high enough to
// be seen and at most up to the top of the chart.
void TCapacityChart::PlaceLoadBar() {
    const chart::Box b = chart::StandingBarBox(Plot(), {radius_, load_}, {BarWidth, MinBarHeight, 0});
    // Foot and height are rounded and the top follows from them: a foot at 200.4 and a height of
    // 57.6 give 200 and 58, so the top is 142. The width is taken from BarWidth, since rounding
    // left and right separately could make the bar a pixel wider or narrower.
    const int foot = static_cast<int>(std::lround(b.bottom));
    const int height = static_cast<int>(std::lround(b.Height()));
    const int centre = static_cast<int>(std::lround((b.left + b.right) / 2));
    Shape1->setGeometry(centre - BarWidth / 2, foot - height, BarWidth, height);
}

// Capacity (y) comes before radius (x) in each pair. The first and last points stand for the
// shortest and longest radius only because SetCurve gets them in rising order. Without a curve the
// text is empty, even if a bar is showing.
QString TCapacityChart::ShownText() const {
    if (points_.isEmpty()) return {};
    QString text = QStringLiteral("от %1 т на вылете %2 м до %3 т на вылете %4 м")
                       .arg(Number(points_.front().y()), Number(points_.front().x()), Number(points_.back().y()),
                            Number(points_.back().x()));
    if (Shape1->isVisible())
        text += QStringLiteral("; текущая загрузка %1 т на вылете %2 м").arg(Number(load_), Number(radius_));
    return text;
}

// A line of text over the plot for the capacity caption, and room beyond
// its right end for the radius caption.
chart::Margins TCapacityChart::ExtraRoom() const {
    // In the order left, top, right, bottom. paintEvent draws the captions into exactly this room,
    // so the font, kCaptionGap and both places must change together.
    const QFontMetrics metrics(font());
    return {0, static_cast<long double>(metrics.height() + kCaptionGap),
            static_cast<long double>(metrics.horizontalAdvance(kRadiusCaption) + kCaptionGap), 0};
}

void TCapacityChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintAxes(painter);
    const chart::Plot plot = Plot();
    const QRectF area = RectOf(plot.area);
    const QFontMetrics metrics(font());
    painter.setPen(palette().windowText().color());
    painter.drawText(QPointF(area.left(), area.top() - kCaptionGap - metrics.descent()), kCapacityCaption);
    painter.drawText(QPointF(area.right() + kCaptionGap, area.bottom() - metrics.descent()), kRadiusCaption);

    if (points_.isEmpty()) return;
    QPainterPath line;
    for (const QPointF& p : points_) {
        const chart::Point at = plot.PixelOf({p.x(), p.y()});
        const QPointF pixel(static_cast<double>(at.x), static_cast<double>(at.y));
        // The first point must start the path: lineTo on an empty path would draw a line from the
        // widget's corner.
        line.elementCount() == 0 ? line.moveTo(pixel) : line.lineTo(pixel);
    }
    painter.setRenderHint(QPainter::Antialiasing);
    // Set only after the captions, which lie outside the plot area and would be cut off. It keeps
    // a curve that leaves the axes' ranges inside the frame.
    painter.setClipRect(area);
    painter.setPen(QPen(kRed, LineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(line);
}

void TCapacityChart::resizeEvent(QResizeEvent* event) {
    TChartWidget::resizeEvent(event);
    // The plot area has changed with the size, so the bar moves too, even while it is hidden.
    PlaceLoadBar();
}

}  // namespace kbln
